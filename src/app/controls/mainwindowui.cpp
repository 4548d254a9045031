/*
 * Builds the main window's widgets at fixed design coordinates, then its menus, then the texts for
 * assistive tools and the speed tooltips. The order matters: the later steps use pointers that the
 * earlier ones fill in, and the tab order can only be chained once the control panel's widgets
 * exist. Widgets are made without a parent and join the window's tree when a layout takes them,
 * while actions and the font chooser get the window as parent at once. Afterwards one loop stays
 * live: moving either track bar recomputes the tooltip of both.
 */
#include "app/controls/mainwindowui.h"

#include "app/controls/accesskeys.h"
#include "app/controls/fontchooser.h"
#include "app/controls/speedfigures.h"
#include "app/controls/windowhost.h"
#include "app/widgets/anchorlayout.h"
#include "app/widgets/busylamp.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/trackbar.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>

namespace keyloft::app {

namespace {

using Anchor = AnchorLayout::Anchor;
using Anchors = AnchorLayout::Anchors;

// The first edge is wrapped in Anchors so that each "|" extends a flag set instead of combining
// two bare Anchor values.
constexpr Anchors kAllEdges = Anchors(Anchor::Left) | Anchor::Top | Anchor::Right | Anchor::Bottom;
constexpr Anchors kTopRight = Anchors(Anchor::Top) | Anchor::Right;
constexpr Anchors kRightBottom = Anchors(Anchor::Right) | Anchor::Bottom;
constexpr Anchors kLeftRightBottom = Anchors(Anchor::Left) | Anchor::Right | Anchor::Bottom;

// The panel has no parent yet. Until createControls adds it to the client's layout nothing owns
// it, so a panel that is made must also be placed.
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

QLabel *makeLabel(const QString &name, const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    // A plain label sets no font and so inherits the one given to the client widget; only the bold
    // legends carry their own.
    if (bold)
        label->setFont(windowFont(8, true));
    return label;
}

TrackBar *makeTrackBar(const QString &name, int minimum, int maximum, int value)
{
    auto *bar = new TrackBar;
    bar->setObjectName(name);
    // The range must come before the value: QSlider bounds a value to the range it has at that
    // moment, and its default of 0 to 99 would cut SpeedT's starting 100 to 99.
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setPageSize(2);
    bar->setThumbLength(15);
    return bar;
}

void describe(QWidget *widget, const QString &name, const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// The parent owns the action. Adding an action to a menu does not transfer ownership, so the
// parent must live as long as the menu uses it.
QAction *makeAction(const QString &name, QObject *parent)
{
    auto *action = new QAction(parent);
    action->setObjectName(name);
    return action;
}

// Adds the items to menu, with the captions' automatic access keys, and names them.
// A caption "-" stands for a separator; separators are named too.
void fillMenu(QMenu *menu, const QList<std::pair<QAction *, QString>> &items)
{
    // Separators go into the list too, so that index i means the same item in items, captions and
    // withKeys.
    QStringList captions;
    for (const auto &item : items)
        captions.append(item.second);
    const QStringList withKeys = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction *action = items.at(i).first;
        if (items.at(i).second == u'-')
            action->setSeparator(true);
        else
            action->setText(withKeys.at(i));
        menu->addAction(action);
    }
}

} // namespace

void MainWindowUi::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("Morse"));
    window->setWindowTitle(QStringLiteral("Keyloft"));
    createControls(window);
    createMenus(window);
    describeControls();
    // Called once by hand, because the starting values were set before the connections below
    // existed and no signal will report them.
    showSpeedFigures();
    // The window as context ends the connection when it is destroyed, but the lambda holds this
    // struct's address: the struct must stay in place while the track bars can still signal.
    QObject::connect(SpeedT, &QSlider::valueChanged, window, [this] { showSpeedFigures(); });
    QObject::connect(tbDelay, &QSlider::valueChanged, window, [this] { showSpeedFigures(); });
}

void MainWindowUi::createControls(QMainWindow *window)
{
    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFont(windowFont());
    // The rectangles below are measured in this 537 x 366 design area. Across it, the text area
    // ends at 4 + 424 = 428, Panel2 starts at 432 and ends at 533, and 4 pixels remain as the
    // right margin.
    auto *layout = new AnchorLayout(kDesignClientSize, client);
    window->setCentralWidget(client);

    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(memoFont());
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character; otherwise the keyboard's
    // round would get stuck in the text area.
    Memo->setTabChangesFocus(true);
    layout->addWidget(Memo, QRect(4, 4, 424, 241), kAllEdges);

    Panel2 = makePanel(QStringLiteral("Panel2"));
    // This size repeats the one Panel2 is given in the outer layout below. Change both together,
    // since the buttons' places are relative to it.
    auto *sendLayout = new AnchorLayout(QSize(101, 177), Panel2);
    btnLetters = makeButton(QStringLiteral("btnLetters"), tr("Letters"));
    btnNumbers = makeButton(QStringLiteral("btnNumbers"), tr("Numbers"));
    btnMixed = makeButton(QStringLiteral("btnMixed"), tr("Mixed"));
    btnText = makeButton(QStringLiteral("btnText"), tr("Text"));
    // The buttons repeat every 40 pixels and are 25 high, so the last one ends at 136 + 25 = 161
    // and leaves 16 pixels below, the same as above the first.
    sendLayout->addWidget(btnLetters, QRect(14, 16, 75, 25), kTopRight);
    sendLayout->addWidget(btnNumbers, QRect(14, 56, 75, 25), kTopRight);
    sendLayout->addWidget(btnMixed, QRect(14, 96, 75, 25), kTopRight);
    sendLayout->addWidget(btnText, QRect(14, 136, 75, 25), kTopRight);
    layout->addWidget(Panel2, QRect(432, 4, 101, 177), kTopRight);

    Shape1 = new BusyLamp;
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The lamp's colour and the colour it shows are set separately, because during a run the shown
    // one waits for the sound. Both start as idle.
    Shape1->setColor(WindowHost::kLampIdle);
    Shape1->showColor(WindowHost::kLampIdle);
    layout->addWidget(Shape1, QRect(465, 192, 33, 9), kTopRight);

    btnStop = makeButton(QStringLiteral("btnStop"), tr("Stop"));
    layout->addWidget(btnStop, QRect(446, 212, 75, 25), kRightBottom);

    Panel1 = makePanel(QStringLiteral("Panel1"));
    layout->addWidget(Panel1, QRect(4, 251, 529, 113), kLeftRightBottom);
    // Must come before the tab order, which uses the speed, tone, Close and delay controls made in
    // here.
    createPanel();

    // The keyboard's round through the window.
    QWidget::setTabOrder(btnStop, SpeedT);
    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from start to end. Qt also needs both widgets in the same window, which holds here because
    // all of them have been placed.
    QWidget::setTabOrder(SpeedT, spFreq);
    QWidget::setTabOrder(spFreq, btnClose);
    QWidget::setTabOrder(btnClose, tbDelay);
    QWidget::setTabOrder(tbDelay, Memo);
    QWidget::setTabOrder(Memo, btnLetters);
    QWidget::setTabOrder(btnLetters, btnNumbers);
    QWidget::setTabOrder(btnNumbers, btnMixed);
    QWidget::setTabOrder(btnMixed, btnText);

    FontDialog1 = new FontChooser(window);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
}

// The control panel: speed, tone and spacing, their scales and legends, and Close.
void MainWindowUi::createPanel()
{
    // The same 529 x 113 as Panel1's rectangle in createControls; keep the two in step.
    auto *layout = new AnchorLayout(QSize(529, 113), Panel1);

    // The value is a speed position as speedFigures takes it, not words per minute.
    SpeedT = makeTrackBar(QStringLiteral("SpeedT"), 30, 150, 100);
    SpeedT->setFrequency(2);
    SpeedT->setLineSize(10);
    SpeedT->setSelection(100, 99);
    layout->addWidget(SpeedT, QRect(12, 9, 277, 25));

    spFreq = new SpinEdit;
    spFreq->setObjectName(QStringLiteral("spFreq"));
    // Set before the value, so that 850 is judged against these limits. They are also written out
    // in the field's description in describeControls, which has to change with them.
    spFreq->setRange(100, 2000);
    spFreq->setIncrement(1);
    spFreq->setValue(850);
    layout->addWidget(spFreq, QRect(332, 13, 61, 22));

    btnClose = makeButton(QStringLiteral("btnClose"), tr("Close"));
    layout->addWidget(btnClose, QRect(442, 72, 75, 25), kRightBottom);

    // The position is the spacing factor itself, passed unchanged to speedFiguresText.
    tbDelay = makeTrackBar(QStringLiteral("tbDelay"), 1, 10, 1);
    tbDelay->setFrequency(1);
    tbDelay->setLineSize(1);
    tbDelay->setSelection(0, 1);
    layout->addWidget(tbDelay, QRect(12, 68, 277, 21));

    // The scale marks and legends are only shown: nothing refers to them afterwards.
    const QString marksDescription = tr("Words per minute at this speed, approximately");
    const std::array<std::pair<const char *, QPoint>, 4> marks = {
        {{"6", {20, 32}}, {"8", {96, 32}}, {"12", {168, 32}}, {"20", {236, 32}}}};
    // Numbers the marks Label1 to Label4. The legends below continue by hand from Label5, so a
    // further mark would clash with them.
    int number = 1;
    for (const auto &[text, place] : marks) {
        QLabel *mark =
            makeLabel(QStringLiteral("Label%1").arg(number++), QString::fromLatin1(text), false);
        describe(mark, mark->text(), marksDescription);
        layout->addWidget(mark, place);
    }
    // The bold font is set on the label itself, so sizeHint() below measures the right face
    // although the label has no parent yet.
    QLabel *speedLegend =
        makeLabel(QStringLiteral("Label5"), tr("Words per minute (approx)"), true);
    QLabel *toneLegend = makeLabel(QStringLiteral("Label6"), tr("Tone (Hz)"), true);
    QLabel *shortest = makeLabel(QStringLiteral("Label7"), tr("Cal"), false);
    QLabel *delayLegend = makeLabel(QStringLiteral("Label8"), tr("Delay"), true);
    QLabel *longest = makeLabel(QStringLiteral("Label9"), tr("Max"), false);
    // The legend keeps its design box unless the face drawing it is wider than the
    // design face: then it grows to its text about the same centre, so that no word
    // is cut off.
    const int legendWidth = std::max(153, speedLegend->sizeHint().width());
    speedLegend->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Half of the extra width goes to the left. For a text 173 wide, x is 76 - 20 / 2 = 66 and the
    // box runs to 239, centred at 152.5 like the design box from 76 to 229.
    layout->addWidget(speedLegend, QRect(76 - (legendWidth - 153) / 2, 46, legendWidth, 13));
    layout->addWidget(toneLegend, QPoint(332, 46));
    layout->addWidget(shortest, QPoint(16, 92));
    layout->addWidget(delayLegend, QPoint(140, 92));
    layout->addWidget(longest, QPoint(268, 92));

    describe(speedLegend, speedLegend->text(), tr("Legend of the speed scale"));
    describe(toneLegend, toneLegend->text(), tr("Legend of the tone field"));
    describe(shortest, shortest->text(), tr("Shortest pauses"));
    describe(delayLegend, delayLegend->text(), tr("Legend of the spacing scale"));
    describe(longest, longest->text(), tr("Longest pauses"));
    // A buddy links a legend to the control it names. It would also give the control a shortcut if
    // the legend's text marked a key with "&", which these texts do not.
    speedLegend->setBuddy(SpeedT);
    toneLegend->setBuddy(spFreq);
    delayLegend->setBuddy(tbDelay);
}

void MainWindowUi::createMenus(QMainWindow *window)
{
    // QMainWindow creates its menu bar on the first call and owns it.
    MainMenu1 = window->menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = makeAction(QStringLiteral("New1"), window);
    Open1 = makeAction(QStringLiteral("Open1"), window);
    SaveAs1 = makeAction(QStringLiteral("SaveAs1"), window);
    Exit1 = makeAction(QStringLiteral("Exit1"), window);
    // The shortcuts work throughout the window because their actions sit in a menu of its menu
    // bar.
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fillMenu(File1, {{New1, tr("&New")},
                     {Open1, tr("&Open...")},
                     {SaveAs1, tr("Save &As...")},
                     {makeAction(QStringLiteral("N1"), window), QStringLiteral("-")},
                     {Exit1, tr("E&xit")}});

    Options1 = MainMenu1->addMenu(tr("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    mnuLowerCase = makeAction(QStringLiteral("mnuLowerCase"), window);
    mnuPunct = makeAction(QStringLiteral("mnuPunct"), window);
    mnuScan = makeAction(QStringLiteral("mnuScan"), window);
    mnuFont = makeAction(QStringLiteral("mnuFont"), window);
    // A checkable action inverts its own mark when clicked, which is all that the
    // three option switches do: they need no handler of their own.
    for (QAction *option : {mnuLowerCase, mnuPunct, mnuScan})
        option->setCheckable(true);
    mnuLowerCase->setChecked(true);
    // Font marks F, so that key is taken first although the item comes last. The English captions
    // above it then get L, P and A.
    fillMenu(Options1, {{mnuLowerCase, tr("Lower Case")},
                        {mnuPunct, tr("Punctuation")},
                        {mnuScan, tr("Accented Chars")},
                        {makeAction(QStringLiteral("N2"), window), QStringLiteral("-")},
                        {mnuFont, tr("&Font...")}});

    Help1 = MainMenu1->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    mnuHelp1 = makeAction(QStringLiteral("mnuHelp1"), window);
    About1 = makeAction(QStringLiteral("About1"), window);
    // About marks A, and the unmarked Help item gets H.
    fillMenu(Help1, {{mnuHelp1, tr("Help")},
                     {makeAction(QStringLiteral("N3"), window), QStringLiteral("-")},
                     {About1, tr("&About...")}});
}

void MainWindowUi::describeControls()
{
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
    // The line edit inside the field is a widget with an accessible name of its own, so it gets
    // the same texts as the field.
    describe(spFreq->lineEdit(), tr("Tone (Hz)"), tr("Pitch of the tone in hertz, 100 to 2000"));
    describe(btnClose, tr("Close"), tr("Ends the program"));
    describe(tbDelay, tr("Delay"),
             tr("Stretches the pauses between characters and words, 1 to 10 times"));
}

// Both track bars tell what their setting sounds like.
void MainWindowUi::showSpeedFigures()
{
    // Both bars get the same text because the speed as sent depends on both. With a dot of 60 ms,
    // PARIS gives 1200 / 60 = 20.0 wpm; as sent it is 60000 / (56 x 60) = 17.9 at spacing 1 and
    // 60000 / (76 x 60) = 13.2 at spacing 2.
    const QString figures = speedFiguresText(SpeedT->value(), tbDelay->value());
    SpeedT->setToolTip(figures);
    tbDelay->setToolTip(figures);
}

} // namespace keyloft::app
