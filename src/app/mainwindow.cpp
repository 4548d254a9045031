/*
 * Builds the main window and carries its controls' signals to the objects that do the work: the
 * runs, the documents, the settings and the sound follower. The runs in turn read speed, pitch,
 * spacing and text from this window and write text, selection and lamp state back into it. A run
 * keeps its button's handler on the stack while events are still handled, so Stop and Close can
 * arrive inside it and a close may have to wait. Text, highlight and lamp changes made by a run
 * are handed to the follower, to be painted with their sound.
 */
#include "mainwindow.h"

#include "aboutwindow.h"
#include "accesskeys.h"
#include "anchorlayout.h"
#include "busylamp.h"
#include "designfonts.h"
#include "desktopplacement.h"
#include "documentactions.h"
#include "filedropfilter.h"
#include "fontchooser.h"
#include "helpwindow.h"
#include "memoadapter.h"
#include "memosoundview.h"
#include "programicon.h"
#include "pushbutton.h"
#include "shell/apptitle.h"
#include "soundfollower.h"
#include "speedfigures.h"
#include "spinedit.h"
#include "trackbar.h"
#include "windowsettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <exception>

namespace keyloft::app {

namespace {

using Anchor = AnchorLayout::Anchor;
using Anchors = AnchorLayout::Anchors;

constexpr Anchors kAllEdges = Anchors(Anchor::Left) | Anchor::Top | Anchor::Right | Anchor::Bottom;
constexpr Anchors kTopRight = Anchors(Anchor::Top) | Anchor::Right;
constexpr Anchors kRightBottom = Anchors(Anchor::Right) | Anchor::Bottom;
constexpr Anchors kLeftRightBottom = Anchors(Anchor::Left) | Anchor::Right | Anchor::Bottom;

// The panel has no parent yet: createControls gives it an inner layout and then places it in the
// window's layout.
QFrame *makePanel(const QString &name)
{
    auto *panel = new QFrame;
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return panel;
}

PushButton *makeButton(const QString &name, const QString &caption)
{
    auto *button = new PushButton(caption);
    button->setObjectName(name);
    return button;
}

// A label that is not bold sets no font and so takes the one of the client area it is placed in.
QLabel *makeLabel(const QString &name, const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    if (bold)
        label->setFont(windowFont(8, true));
    return label;
}

// Adds the items to menu, with the captions' automatic access keys, and names them.
// An empty name in items stands for a separator; separators are named too.
void fillMenu(QMenu *menu, const QList<std::pair<QAction *, QString>> &items)
{
    // Separators stay in the list, so that entry i of the result belongs to item i. In the File
    // menu the separator is item 3 and Exit item 4; leaving the separator out would shift Exit's
    // caption.
    QStringList captions;
    for (const auto &item : items)
        captions.append(item.second);
    const QStringList withKeys = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction *action = items.at(i).first;
        // A caption of "-" makes the action a separator, and its entry in withKeys goes unused.
        if (items.at(i).second == u'-')
            action->setSeparator(true);
        else
            action->setText(withKeys.at(i));
        menu->addAction(action);
    }
}

QAction *makeAction(const QString &name, QObject *parent)
{
    auto *action = new QAction(parent);
    action->setObjectName(name);
    return action;
}

} // namespace

// The window serves as its own event pump when none is passed, through processEvents. The sender
// and the runs receive references to this window before its controls exist, so they must not call
// back into it until the body has run.
MainWindow::MainWindow(keying::KeyingClock &clock, keying::EventPump *events, QWidget *parent)
    : QMainWindow(parent), m_clock(clock), m_events(events ? *events : *this),
      m_sender(*this, clock, m_events), m_runs(*this, m_sender, clock, m_events),
      m_textRun(m_runs, *this, m_sender), m_randomRun(m_runs, *this, m_sender, m_random),
      m_follower(new SoundFollower(this))
{
    setObjectName(QStringLiteral("Morse"));
    setWindowTitle(QStringLiteral("Keyloft"));
    setWindowIcon(programIcon());

    // The order matters. The descriptions and connections need the controls and actions to exist,
    // and connecting after the start values are set keeps those values from calling the handlers.
    // The tool tips therefore need one call by hand.
    createControls();
    createMenus();
    describeControls();
    connectHandlers();
    updateSpeedTips();

    // The design size covers only the area below the menu bar, so the bar's height is added.
    resize(kDesignClientSize.width(), kDesignClientSize.height() + menuBar()->sizeHint().height());
    // The size is passed as a function, so the menu bar is measured when the placement asks and
    // not just once here.
    new DesktopPlacement(*this, kMinimumOuterSize, [this] {
        return QSize(kDesignClientSize.width(),
                     kDesignClientSize.height() + menuBar()->sizeHint().height());
    });
    btnStop->setFocus(Qt::OtherFocusReason);

    // Created after the main window and hidden until wanted.
    m_aboutWindow = new AboutWindow(this);
    m_helpWindow = new HelpWindow(this);

    // These helpers work on the finished window and text area, so they come after createControls.
    m_settings = std::make_unique<WindowSettings>(*this);
    m_documents = std::make_unique<DocumentActions>(this, *m_memo, [this] { focusTextArea(); });
    // A drop does not pass through wire, so it gets its own guard for exceptions.
    m_fileDrops = new FileDropFilter(
        [this](const QStringList &names) { runGuarded([&] { WMDropFiles(names); }); }, this);

    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { runGuarded([this] { sessionCloseQuery(); }); });
}

// Defined here, where the types held by the unique_ptr members are complete.
MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFont(windowFont());
    auto *layout = new AnchorLayout(kDesignClientSize, client);
    setCentralWidget(client);

    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(memoFont());
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control, which keeps the keyboard's round unbroken; it cannot type
    // a tab into the text.
    Memo->setTabChangesFocus(true);
    // Two views of the same editor: the adapter reads and changes the text and selection, while
    // the sound view governs what of them is seen before it is heard.
    m_memo = std::make_unique<MemoAdapter>(*Memo);
    m_memoView = std::make_unique<MemoSoundView>(*Memo);
    layout->addWidget(Memo, QRect(4, 4, 424, 241), kAllEdges);

    Panel2 = makePanel(QStringLiteral("Panel2"));
    // Rectangles in this layout count from the panel's own corner: a button at x 14 and 75 wide
    // ends at 89 of 101.
    auto *sendLayout = new AnchorLayout(QSize(101, 177), Panel2);
    btnLetters = makeButton(QStringLiteral("btnLetters"), tr("Letters"));
    btnNumbers = makeButton(QStringLiteral("btnNumbers"), tr("Numbers"));
    btnMixed = makeButton(QStringLiteral("btnMixed"), tr("Mixed"));
    btnText = makeButton(QStringLiteral("btnText"), tr("Text"));
    sendLayout->addWidget(btnLetters, QRect(14, 16, 75, 25), kTopRight);
    sendLayout->addWidget(btnNumbers, QRect(14, 56, 75, 25), kTopRight);
    sendLayout->addWidget(btnMixed, QRect(14, 96, 75, 25), kTopRight);
    sendLayout->addWidget(btnText, QRect(14, 136, 75, 25), kTopRight);
    layout->addWidget(Panel2, QRect(432, 4, 101, 177), kTopRight);

    Shape1 = new BusyLamp;
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The lamp holds two colours: setColor sets the state that busyLampColor reports, showColor
    // the one on the screen. They start equal and may differ while a sound is awaited.
    Shape1->setColor(kLampIdle);
    Shape1->showColor(kLampIdle);
    layout->addWidget(Shape1, QRect(465, 192, 33, 9), kTopRight);

    btnStop = makeButton(QStringLiteral("btnStop"), tr("Stop"));
    layout->addWidget(btnStop, QRect(446, 212, 75, 25), kRightBottom);

    Panel1 = makePanel(QStringLiteral("Panel1"));
    auto *controlLayout = new AnchorLayout(QSize(529, 113), Panel1);
    layout->addWidget(Panel1, QRect(4, 251, 529, 113), kLeftRightBottom);

    SpeedT = new TrackBar;
    SpeedT->setObjectName(QStringLiteral("SpeedT"));
    SpeedT->setRange(30, 150);
    SpeedT->setValue(100);
    SpeedT->setFrequency(2);
    SpeedT->setLineSize(10);
    SpeedT->setPageSize(2);
    SpeedT->setThumbLength(15);
    SpeedT->setSelection(100, 99);
    controlLayout->addWidget(SpeedT, QRect(12, 9, 277, 25));

    spFreq = new SpinEdit;
    spFreq->setObjectName(QStringLiteral("spFreq"));
    // The accessible descriptions in describeControls name these limits, so a new range needs a
    // new text there.
    spFreq->setRange(100, 2000);
    spFreq->setIncrement(1);
    spFreq->setValue(850);
    controlLayout->addWidget(spFreq, QRect(332, 13, 61, 22));

    btnClose = makeButton(QStringLiteral("btnClose"), tr("Close"));
    controlLayout->addWidget(btnClose, QRect(442, 72, 75, 25), kRightBottom);

    tbDelay = new TrackBar;
    tbDelay->setObjectName(QStringLiteral("tbDelay"));
    // The accessible description gives the same 1 to 10, so the two must change together.
    tbDelay->setRange(1, 10);
    tbDelay->setValue(1);
    tbDelay->setFrequency(1);
    tbDelay->setLineSize(1);
    tbDelay->setPageSize(2);
    tbDelay->setThumbLength(15);
    tbDelay->setSelection(0, 1);
    controlLayout->addWidget(tbDelay, QRect(12, 68, 277, 21));

    // The four figures mark places along the speed scale. They are plain text at fixed positions,
    // so a change to the slider's range, width or place leaves them where they are.
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("6"), false);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("8"), false);
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("12"), false);
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("20"), false);
    Label5 = makeLabel(QStringLiteral("Label5"), tr("Words per minute (approx)"), true);
    Label6 = makeLabel(QStringLiteral("Label6"), tr("Tone (Hz)"), true);
    Label7 = makeLabel(QStringLiteral("Label7"), tr("Cal"), false);
    Label8 = makeLabel(QStringLiteral("Label8"), tr("Delay"), true);
    Label9 = makeLabel(QStringLiteral("Label9"), tr("Max"), false);
    controlLayout->addWidget(Label1, QPoint(20, 32));
    controlLayout->addWidget(Label2, QPoint(96, 32));
    controlLayout->addWidget(Label3, QPoint(168, 32));
    controlLayout->addWidget(Label4, QPoint(236, 32));
    // The legend keeps its design box unless the face drawing it is wider than the
    // design face: then it grows to its text about the same centre, so that no word
    // is cut off.
    const int legendWidth = std::max(153, Label5->sizeHint().width());
    // A text 173 pixels wide, for example, is 20 wider than the design: the box starts at 76 - 10
    // = 66 and ends at 239, ten pixels further out on both sides than the design's 76 to 229.
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    controlLayout->addWidget(Label5, QRect(76 - (legendWidth - 153) / 2, 46, legendWidth, 13));
    controlLayout->addWidget(Label6, QPoint(332, 46));
    controlLayout->addWidget(Label7, QPoint(16, 92));
    controlLayout->addWidget(Label8, QPoint(140, 92));
    controlLayout->addWidget(Label9, QPoint(268, 92));

    // The keyboard's round through the window.
    setTabOrder(btnStop, SpeedT);
    // Each call puts its second widget right after its first, so every pair begins where the one
    // before ended. A new control must be linked into the chain at both sides.
    setTabOrder(SpeedT, spFreq);
    setTabOrder(spFreq, btnClose);
    setTabOrder(btnClose, tbDelay);
    setTabOrder(tbDelay, Memo);
    setTabOrder(Memo, btnLetters);
    setTabOrder(btnLetters, btnNumbers);
    setTabOrder(btnNumbers, btnMixed);
    setTabOrder(btnMixed, btnText);

    FontDialog1 = new FontChooser(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
}

void MainWindow::createMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = makeAction(QStringLiteral("New1"), this);
    Open1 = makeAction(QStringLiteral("Open1"), this);
    SaveAs1 = makeAction(QStringLiteral("SaveAs1"), this);
    Exit1 = makeAction(QStringLiteral("Exit1"), this);
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fillMenu(File1, {{New1, tr("&New")},
                     {Open1, tr("&Open...")},
                     {SaveAs1, tr("Save &As...")},
                     {makeAction(QStringLiteral("N1"), this), QStringLiteral("-")},
                     {Exit1, tr("E&xit")}});

    Options1 = MainMenu1->addMenu(tr("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    mnuLowerCase = makeAction(QStringLiteral("mnuLowerCase"), this);
    mnuPunct = makeAction(QStringLiteral("mnuPunct"), this);
    mnuScan = makeAction(QStringLiteral("mnuScan"), this);
    mnuFont = makeAction(QStringLiteral("mnuFont"), this);
    // A checkable action inverts its own mark when clicked, which is all that the
    // three option switches do: they need no handler of their own.
    for (QAction *option : {mnuLowerCase, mnuPunct, mnuScan})
        option->setCheckable(true);
    // The one option that is on at the start; setLowerCaseChecked can change it later.
    mnuLowerCase->setChecked(true);
    fillMenu(Options1, {{mnuLowerCase, tr("Lower Case")},
                        {mnuPunct, tr("Punctuation")},
                        {mnuScan, tr("Accented Chars")},
                        {makeAction(QStringLiteral("N2"), this), QStringLiteral("-")},
                        {mnuFont, tr("&Font...")}});

    Help1 = MainMenu1->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    mnuHelp1 = makeAction(QStringLiteral("mnuHelp1"), this);
    About1 = makeAction(QStringLiteral("About1"), this);
    fillMenu(Help1, {{mnuHelp1, tr("Help")},
                     {makeAction(QStringLiteral("N3"), this), QStringLiteral("-")},
                     {About1, tr("&About...")}});
}

void MainWindow::describeControls()
{
    // Sets what a screen reader says for a widget: its name and a longer description.
    const auto describe = [](QWidget *widget, const QString &name, const QString &description) {
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    };
    describe(Memo, tr("Practice text"),
             tr("The text to send, and the random groups as they are sent"));
    describe(Panel2, tr("Send buttons"), tr("Start sending"));
    describe(btnLetters, tr("Letters"), tr("Sends random groups of five letters"));
    describe(btnNumbers, tr("Numbers"), tr("Sends random groups of five digits"));
    describe(btnMixed, tr("Mixed"),
             tr("Sends random groups of letters and digits, with the chosen options"));
    describe(btnText, tr("Text"), tr("Sends the text from the caret to the end"));
    describe(Shape1, tr("Busy lamp"), tr("Red when idle, green while sending"));
    describe(btnStop, tr("Stop"), tr("Stops sending after the current character"));
    describe(Panel1, tr("Controls"), tr("Speed, tone and spacing"));
    describe(SpeedT, tr("Speed"), tr("Sending speed, slow to fast"));
    describe(spFreq, tr("Tone (Hz)"), tr("Pitch of the tone in hertz, 100 to 2000"));
    // The editing field inside the spin box is a widget of its own, so it needs the name and
    // description as well.
    spFreq->lineEdit()->setAccessibleName(tr("Tone (Hz)"));
    spFreq->lineEdit()->setAccessibleDescription(tr("Pitch of the tone in hertz, 100 to 2000"));
    describe(btnClose, tr("Close"), tr("Ends the program"));
    describe(tbDelay, tr("Delay"),
             tr("Stretches the pauses between characters and words, 1 to 10 times"));
    for (QLabel *mark : {Label1, Label2, Label3, Label4})
        describe(mark, mark->text(), tr("Words per minute at this speed, approximately"));
    describe(Label5, Label5->text(), tr("Legend of the speed scale"));
    describe(Label6, Label6->text(), tr("Legend of the tone field"));
    describe(Label7, Label7->text(), tr("Shortest pauses"));
    describe(Label8, Label8->text(), tr("Legend of the spacing scale"));
    describe(Label9, Label9->text(), tr("Longest pauses"));
    // A buddy ties the legend to the control it describes.
    Label5->setBuddy(SpeedT);
    Label6->setBuddy(spFreq);
    Label8->setBuddy(tbDelay);
}

// Connects a signal to a member handler that takes no arguments. The lambda drops what the signal
// carries, such as the new value of a slider, so handlers read the control instead. The guard
// keeps exceptions from leaving the slot, since Qt's event loop does not support them passing
// through it.
template <typename Sender, typename Signal>
void MainWindow::wire(Sender *sender, Signal signal, void (MainWindow::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
}

void MainWindow::connectHandlers()
{
    wire(btnLetters, &QPushButton::clicked, &MainWindow::btnLettersClick);
    wire(btnNumbers, &QPushButton::clicked, &MainWindow::btnNumbersClick);
    wire(btnMixed, &QPushButton::clicked, &MainWindow::btnMixedClick);
    wire(btnText, &QPushButton::clicked, &MainWindow::btnTextClick);
    wire(btnStop, &QPushButton::clicked, &MainWindow::btnStopClick);
    wire(btnClose, &QPushButton::clicked, &MainWindow::btnCloseClick);
    wire(SpeedT, &QSlider::valueChanged, &MainWindow::SpeedTChange);
    wire(New1, &QAction::triggered, &MainWindow::New1Click);
    wire(Open1, &QAction::triggered, &MainWindow::Open1Click);
    wire(SaveAs1, &QAction::triggered, &MainWindow::SaveAs1Click);
    wire(Exit1, &QAction::triggered, &MainWindow::Exit1Click);
    wire(mnuFont, &QAction::triggered, &MainWindow::mnuFontClick);
    wire(mnuHelp1, &QAction::triggered, &MainWindow::mnuHelp1Click);
    wire(About1, &QAction::triggered, &MainWindow::About1Click);

    // A second connection on the speed slider: slots run in the order they were connected, so
    // SpeedTChange comes before the tips. The delay slider has only this one, and its value is
    // read through spacingFactor.
    connect(SpeedT, &QSlider::valueChanged, this, &MainWindow::updateSpeedTips);
    connect(tbDelay, &QSlider::valueChanged, this, &MainWindow::updateSpeedTips);
}

void MainWindow::updateSpeedTips()
{
    // Both sliders show the same text, because the figures depend on speed and delay together.
    const QString figures = speedFiguresText(SpeedT->value(), tbDelay->value());
    SpeedT->setToolTip(figures);
    tbDelay->setToolTip(figures);
}

void MainWindow::setSettingsPath(const QString &path)
{
    m_settings->setPath(path);
}

QString MainWindow::settingsPath() const
{
    return m_settings->path();
}

QString MainWindow::applicationTitle() const
{
    return shell::applicationTitle(QCoreApplication::applicationFilePath());
}

// Runs a handler and turns whatever it throws into an error box, after which the window carries
// on. The box is modal, so the caller continues only once it is dismissed.
void MainWindow::runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(tr("An unknown error occurred"));
    }
}

void MainWindow::showError(const QString &message)
{
    QMessageBox::critical(this, applicationTitle(), shell::errorBoxText(message));
}

// --- What the keying reads ---

int MainWindow::speedPosition() const
{
    return SpeedT->value();
}

int MainWindow::pitchHz() const
{
    return spFreq->Value();
}

int MainWindow::spacingFactor() const
{
    return tbDelay->value();
}

void MainWindow::processEvents()
{
    // Called from inside a run when no other pump was given. It handles pending clicks and closes,
    // so slots of this window can be entered while a run's handler is still on the stack.
    QCoreApplication::processEvents();
}

// --- What the runs see ---

QString MainWindow::text() const
{
    return m_memo->Text();
}

int MainWindow::textLength() const
{
    return m_memo->length();
}

QChar MainWindow::characterAt(int pos) const
{
    return m_memo->characterAt(pos);
}

// What a run writes is painted when it is heard: until then it is drawn invisibly.
void MainWindow::appendText(const QString &tail)
{
    // The text goes into the document at once, so positions and lengths are right for the run even
    // while the new part is invisible.
    m_memo->appendText(tail);
    if (!m_follower->willWait())
        return;
    // The document counts one closing separator beyond its text, hence the 1. With 10 characters
    // of text the count is 11 and the end 10; a tail of 3 then starts at 7. The tail is measured
    // after fromCrLf because a line break takes a single position in the document, not two.
    const int end = Memo->document()->characterCount() - 1;
    const int from = std::max(0, end - static_cast<int>(MemoAdapter::fromCrLf(tail).size()));
    const MemoSoundView::Piece piece = m_memoView->hide(from, end);
    // The piece is captured by value, so this callback still reveals its own part after further
    // text has been appended.
    m_follower->atNextSound([this, piece] { m_memoView->reveal(piece); });
}

int MainWindow::selStart() const
{
    return m_memo->SelStart();
}

void MainWindow::setSelStart(int pos)
{
    m_memo->setSelStart(pos);
}

void MainWindow::setSelLength(int length)
{
    m_memo->setSelLength(length);
    // Outside a run the selection is the editor's own and needs no delay.
    if (!m_runs.isRunActive())
        return;
    // The character being sent is highlighted when it is heard, not before.
    m_memoView->beginHeard();
    // The cursor is copied now, as the run may have moved the selection on by the time this sound
    // is heard.
    m_follower->atNextSound([this, heard = Memo->textCursor()] { m_memoView->showHeard(heard); });
}

void MainWindow::focusTextArea()
{
    Memo->setFocus(Qt::OtherFocusReason);
}

void MainWindow::setBusyLamp(bool busy)
{
    const QColor color = busy ? kLampBusy : kLampIdle;
    // The state changes at once and only the painted colour waits, so code that asks busyLampColor
    // does not depend on the sound.
    Shape1->setColor(color);
    m_follower->atNextSound([this, color] { Shape1->showColor(color); });
}

void MainWindow::setSendPanelEnabled(bool enabled)
{
    // Disabling the panel disables the four send buttons in it. Stop lies outside the panel and
    // stays usable during a run.
    Panel2->setEnabled(enabled);
}

// Disabling the menu alone would leave its items' shortcuts working.
void MainWindow::setFileMenuEnabled(bool enabled)
{
    // fileMenuEnabled reads this action, so it has to change together with the items. Exit is
    // among them; the Close button is not affected.
    File1->menuAction()->setEnabled(enabled);
    for (QAction *action : File1->actions())
        action->setEnabled(enabled);
}

void MainWindow::closeWindow()
{
    // Goes through closeEvent, so the settings are saved and an active run is dealt with first.
    close();
}

bool MainWindow::lowerCaseChecked() const
{
    return mnuLowerCase->isChecked();
}

bool MainWindow::punctuationChecked() const
{
    return mnuPunct->isChecked();
}

bool MainWindow::accentedChecked() const
{
    return mnuScan->isChecked();
}

// --- Settings ---

void MainWindow::setSpeedPosition(int position)
{
    // A changed value is signalled just as when the user drags the slider, so the sender and the
    // tool tips follow; setting the value it already has signals nothing.
    SpeedT->setValue(position);
}

void MainWindow::setPitch(int hz)
{
    spFreq->setValue(hz);
}

void MainWindow::setSpacingFactor(int factor)
{
    tbDelay->setValue(factor);
}

void MainWindow::setLowerCaseChecked(bool checked)
{
    mnuLowerCase->setChecked(checked);
}

void MainWindow::setPunctuationChecked(bool checked)
{
    mnuPunct->setChecked(checked);
}

void MainWindow::setAccentedChecked(bool checked)
{
    mnuScan->setChecked(checked);
}

QFont MainWindow::textFont() const
{
    return Memo->font();
}

void MainWindow::setTextFont(const QFont &font)
{
    // Both the font chooser and the overload below end here, so textAreaFont is applied to their
    // fonts alike.
    Memo->setFont(textAreaFont(font));
}

void MainWindow::setTextFont(const QString &face, int points)
{
    // Starting from the present font keeps its other attributes, such as weight and style. The
    // size must be above zero, since Qt refuses other point sizes.
    QFont font = Memo->font();
    font.setFamily(face);
    font.setPointSize(points);
    setTextFont(font);
}

QColor MainWindow::busyLampColor() const
{
    // Gives the lamp's state, which can be ahead of the colour on the screen.
    return Shape1->color();
}

bool MainWindow::sendPanelEnabled() const
{
    return Panel2->isEnabled();
}

bool MainWindow::fileMenuEnabled() const
{
    return File1->menuAction()->isEnabled();
}

// --- Handlers ---

void MainWindow::btnLettersClick()
{
    // Events are handled during this call, so other slots may have run before it returns. afterRun
    // then restores the selection if no sound is outstanding; the other three send buttons work
    // the same way.
    m_randomRun.btnLettersClick();
    afterRun();
}

void MainWindow::btnNumbersClick()
{
    m_randomRun.btnNumbersClick();
    afterRun();
}

void MainWindow::btnMixedClick()
{
    m_randomRun.btnMixedClick();
    afterRun();
}

void MainWindow::btnTextClick()
{
    m_textRun.btnTextClick();
    afterRun();
}

void MainWindow::btnStopClick()
{
    // Usually entered from within a send button's handler, through the event pump; the run itself
    // returns later.
    m_runs.btnStopClick();
}

void MainWindow::btnCloseClick()
{
    m_runs.btnCloseClick();
}

void MainWindow::Exit1Click()
{
    m_runs.Exit1Click();
}

void MainWindow::New1Click()
{
    m_documents->New1Click();
}

void MainWindow::Open1Click()
{
    m_documents->Open1Click();
}

void MainWindow::SaveAs1Click()
{
    m_documents->SaveAs1Click();
}

// The editor's own selection is painted again once the run has ended and the
// screen has caught up with its sound.
void MainWindow::afterRun()
{
    // Called both when a run returns and when the follower has shown something, because either may
    // come last. If the run ends with its last character still unheard, isPending holds this back
    // and the later call from onShown completes it. During a run the first test holds it back.
    if (!m_runs.isRunActive() && !m_follower->isPending())
        m_memoView->endHeard();
}

void MainWindow::followSound(const keying::SoundPosition *sound)
{
    m_follower->follow(sound);
    // Replaces any earlier callback, so following another sound does not stack them up.
    m_follower->onShown = [this] {
        afterRun();
        // Painted now, not when the event loop next runs: the keying may be waiting
        // inside a tone, where no event is handled.
        if (isVisible()) {
            // The editor paints its text on the viewport, so that is the widget to repaint.
            Memo->viewport()->repaint();
            Shape1->repaint();
        }
    };
}

keying::WaitCompanion &MainWindow::soundFollower()
{
    return *m_follower;
}

void MainWindow::FormCreate()
{
    // The settings are loaded into controls that already exist and are connected, so a loaded
    // speed passes through SpeedTChange.
    m_fileDrops->watch(this);
    m_settings->load();
    // Runs after the load and clears these three states, so the window opens at its normal size
    // whatever state it had before.
    setWindowState(windowState() &
                   ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The stop request is raised by the run control's close query, right after this.
void MainWindow::FormCloseQuery()
{
    // Both ways of ending, closeEvent and sessionCloseQuery, come through here to save.
    m_settings->save();
}

void MainWindow::WMDropFiles(const QStringList &fileNames)
{
    m_documents->WMDropFiles(fileNames);
}

void MainWindow::SpeedTChange()
{
    m_sender.SpeedTChange();
}

void MainWindow::mnuFontClick()
{
    // The chooser is reused, so it is given the present font before each opening. Cancelling
    // leaves the text area as it was.
    FontDialog1->setTextAreaFont(Memo->font());
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    setTextFont(FontDialog1->textAreaFont());
}

void MainWindow::mnuHelp1Click()
{
    // Placed anew at each opening, relative to where the main window is now: with that at (100,
    // 100), help opens at (150, 140).
    m_helpWindow->move(pos() + QPoint(50, 40));
    m_helpWindow->exec();
}

void MainWindow::About1Click()
{
    m_aboutWindow->move(pos() + QPoint(50, 40));
    m_aboutWindow->exec();
}

// --- Window ---

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Second pass of a close that had to wait for a run. The flag is cleared and the event
    // accepted without saving the settings or asking the run control again.
    if (m_closeAfterRun) {
        // The query ran when the close was asked for; the held-back run has returned.
        m_closeAfterRun = false;
        event->accept();
        return;
    }
    // An error while saving is shown in a box and does not keep the window from closing.
    runGuarded([this] { FormCloseQuery(); });
    // With a run active, this pass ends in ignore and the window stays. The callback later sets
    // the flag and calls close, which brings a new event into the branch above. The flag has to be
    // set before close, because close delivers that event at once.
    const bool runActive = m_runs.closeQuery([this] {
        m_closeAfterRun = true;
        close();
    });
    // The handlers below the event loop are still inside the run: the window goes
    // once the run has returned to them.
    if (runActive)
        event->ignore();
    else
        event->accept();
}

// Log-off or shut-down: the settings are written and an active run stops. Should the
// log-off be cancelled, the window stays open and is idle again once the run returns.
void MainWindow::sessionCloseQuery()
{
    FormCloseQuery();
    // The empty callback means that nothing closes the window when the run ends.
    m_runs.closeQuery([] {});
}

QSize MainWindow::minimumWindowSize(const QSize &frame, const QSize &designWindowSize)
{
    return DesktopPlacement::minimumWindowSize(frame, kMinimumOuterSize, designWindowSize);
}

} // namespace keyloft::app
