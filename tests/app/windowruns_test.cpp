// The practice runs driven through the real main window: its buttons, menus and
// close box, its text area and lamp, with the keying on a virtual clock.
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/textarea/soundfollower.h"
#include "app/widgets/busylamp.h"
#include "app/widgets/designfonts.h"
#include "keying/dotlength.h"
#include "keying/virtualclock.h"
#include "morsedecoder.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <map>

using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::WindowHost;
using keyloft::keying::KeyingEvent;
using keyloft::keying::VirtualClock;
using Kind = KeyingEvent::Kind;

namespace {

// Dot length at the design speed position 100.
constexpr int kDotMs = keyloft::keying::dotLengthAtSend(100);

// What the window showed at one event-processing point of a run.
struct Snapshot
{
    QColor lamp;
    bool sendPanel = false;
    bool fileMenu = false;
};

int toneCount(const std::vector<KeyingEvent> &events)
{
    return int(std::count_if(events.begin(), events.end(),
                             [](const KeyingEvent &e) { return e.kind == Kind::Tone; }));
}

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

// A sound that is heard lagMs after the virtual clock has queued it: the screen must
// show the window as it stood lagMs ago.
struct LaggingSound final : keyloft::keying::SoundPosition
{
    const VirtualClock &clock;
    std::int64_t lagMs;
    LaggingSound(const VirtualClock &c, std::int64_t lag) : clock(c), lagMs(lag) {}
    int sampleRate() const override { return 1000; }
    std::int64_t queuedEnd() const override { return clock.nowMs(); }
    std::int64_t audiblePosition() const override { return clock.nowMs() - lagMs; }
};

// What the text area paints: the text without the characters drawn invisibly, and the
// range highlighted as the character being heard (in editor positions, "" for none).
struct Painted
{
    QString text;
    QString heard;
    QColor lamp;
    friend bool operator==(const Painted &, const Painted &) = default;
};

bool isInvisible(const QTextEdit::ExtraSelection &s)
{
    return s.format.foreground().color().alpha() == 0;
}

} // namespace

class WindowRunsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void randomRunWritesWhatItSends_data();
    void randomRunWritesWhatItSends();
    void textRunSelectsEachCharacterWhileItSounds();
    void startPressedWhileStoppedRunFinishesWaitsForIt();
    void closingDuringRunEndsAfterCurrentCharacter_data();
    void closingDuringRunEndsAfterCurrentCharacter();
    void screenShowsTheRunAsHeardNotAsQueued_data();
    void screenShowsTheRunAsHeardNotAsQueued();
    void textRunHighlightsCrAndLfOfALineEndInTurn();

private:
    Snapshot snapshot() const;
    Painted painted() const;
    Painted modelAsPainted() const;
    void click(const QString &button) const;
    QString heard() const { return morsedecoder::heard(m_clock->events(), kDotMs); }
};

void WindowRunsTest::initTestCase()
{
    keyloft::app::installDesignFontFallbacks();
}

void WindowRunsTest::init()
{
    QVERIFY(openWindow());
}

void WindowRunsTest::cleanup()
{
    closeWindow();
}

Snapshot WindowRunsTest::snapshot() const
{
    return {busyLampColor(), sendPanelEnabled(), fileMenuEnabled()};
}

Painted WindowRunsTest::painted() const
{
    const auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
    QString text = memo->document()->toPlainText();
    QString heardRange;
    const QList<QTextEdit::ExtraSelection> extras = memo->extraSelections();
    // Hidden pieces cut from the back, so that earlier positions stay valid.
    QList<std::pair<int, int>> hidden;
    for (const QTextEdit::ExtraSelection &extra : extras) {
        if (isInvisible(extra))
            hidden.append({extra.cursor.selectionStart(), extra.cursor.selectionEnd()});
        else
            heardRange = QStringLiteral("%1-%2")
                             .arg(extra.cursor.selectionStart())
                             .arg(extra.cursor.selectionEnd());
    }
    std::sort(hidden.begin(), hidden.end());
    std::for_each(hidden.rbegin(), hidden.rend(), [&text](const std::pair<int, int> &piece) {
        text.remove(piece.first, piece.second - piece.first);
    });
    return {text, heardRange,
            child<keyloft::app::BusyLamp>(QStringLiteral("Shape1"))->shownColor()};
}

// The model as it would be painted with nothing held back.
Painted WindowRunsTest::modelAsPainted() const
{
    const auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
    const QTextCursor cursor = memo->textCursor();
    QString heardRange;
    // A CR or an LF being sent is shown as its line end selected.
    const bool lineEnd =
        !cursor.hasSelection() && cursor.atBlockEnd() && cursor.block().next().isValid();
    if (window().session().runs().isRunActive() && (cursor.hasSelection() || lineEnd))
        heardRange = QStringLiteral("%1-%2")
                         .arg(cursor.selectionStart())
                         .arg(cursor.selectionEnd() + (lineEnd ? 1 : 0));
    return {memo->document()->toPlainText(), heardRange, busyLampColor()};
}

void WindowRunsTest::click(const QString &button) const
{
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
}

void WindowRunsTest::randomRunWritesWhatItSends_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("written");
    // Lower Case is checked at design: letters are written small, sent as capitals.
    QTest::newRow("Letters") << "btnLetters"
                             << "^([a-z]{5} )+[a-z]{0,4} +$";
    QTest::newRow("Numbers") << "btnNumbers"
                             << "^([0-9]{5} )+[0-9]{0,4} +$";
    QTest::newRow("Mixed") << "btnMixed"
                           << "^([a-z0-9]{5} )+[a-z0-9]{0,4} +$";
}

void WindowRunsTest::randomRunWritesWhatItSends()
{
    QFETCH(QString, button);
    QFETCH(QString, written);
    memoAdapter().setModified(false);
    std::optional<Snapshot> during;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind != Kind::Events || during)
            return;
        if (host().textLength() >= 13) {
            during = snapshot();
            click(QStringLiteral("btnStop"));
        }
    };

    click(button);

    QVERIFY(during);
    QCOMPARE(during->lamp, WindowHost::kLampBusy);
    QVERIFY(!during->sendPanel);
    QVERIFY(during->fileMenu);
    const QString text = host().text();
    QVERIFY2(QRegularExpression(written).match(text).hasMatch(), qPrintable(text));
    // Every character written was sent, and nothing else.
    QCOMPARE(withoutBlanks(heard()), withoutBlanks(text.toUpper()));
    QCOMPARE(busyLampColor(), WindowHost::kLampIdle);
    QVERIFY(sendPanelEnabled());
    QVERIFY(fileMenuEnabled());
    QVERIFY(!memoAdapter().isModified());
    QVERIFY(!window().session().runs().isRunActive());
}

void WindowRunsTest::textRunSelectsEachCharacterWhileItSounds()
{
    memoAdapter().setText(QStringLiteral("XX CQ\r\nDE"));
    memoAdapter().setSelStart(3);
    QStringList selections;
    std::optional<Snapshot> during;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind != Kind::Tone)
            return;
        const QString selected =
            QStringLiteral("%1+%2").arg(memoAdapter().selStart()).arg(memoAdapter().selLength());
        if (selections.isEmpty() || selections.back() != selected)
            selections.append(selected);
        if (!during) {
            during = snapshot();
            QCOMPARE(QApplication::focusWidget(), child(QStringLiteral("Memo")));
        }
    };

    click(QStringLiteral("btnText"));

    // From the caret to the end: C, Q, (CR LF), D, E, each selected while it sounds.
    QCOMPARE(selections, QStringList({"3+1", "4+1", "7+1", "8+1"}));
    QCOMPARE(withoutBlanks(heard()), QStringLiteral("CQDE"));
    QVERIFY(during);
    QCOMPARE(during->lamp, WindowHost::kLampBusy);
    QVERIFY(!during->sendPanel);
    QVERIFY(!during->fileMenu);
    // The normal end performs the Stop action: one blank, everything idle again.
    QCOMPARE(host().text(), QStringLiteral("XX CQ\r\nDE "));
    QCOMPARE(snapshot().lamp, WindowHost::kLampIdle);
    QVERIFY(sendPanelEnabled());
    QVERIFY(fileMenuEnabled());
}

void WindowRunsTest::startPressedWhileStoppedRunFinishesWaitsForIt()
{
    // Stop, then Numbers at once, while the letter run still completes its character.
    int phase = 0;
    int lettersWhenStopped = -1;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind != Kind::Events)
            return;
        if (phase == 0 && host().textLength() >= 3) {
            phase = 1;
            click(QStringLiteral("btnStop"));
            lettersWhenStopped = host().textLength();
            QVERIFY(sendPanelEnabled());
            click(QStringLiteral("btnNumbers"));
            QVERIFY(window().session().runs().isRunActive());
        } else if (phase == 1 && host().text().contains(QRegularExpression("[0-9]{2}"))) {
            phase = 2;
            click(QStringLiteral("btnStop"));
        }
    };

    click(QStringLiteral("btnLetters"));

    QCOMPARE(phase, 2);
    const QString text = host().text();
    // Letters, the Stop blank, then digits alone: the letter run never resumed.
    QVERIFY2(QRegularExpression("^[a-z]{3} [0-9]{2} $").match(text).hasMatch(), qPrintable(text));
    QCOMPARE(lettersWhenStopped, 4);
    QCOMPARE(withoutBlanks(heard()), withoutBlanks(text.toUpper()));
    QCOMPARE(busyLampColor(), WindowHost::kLampIdle);
    QVERIFY(!window().session().runs().isRunActive());
}

void WindowRunsTest::closingDuringRunEndsAfterCurrentCharacter_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("way");
    QTest::newRow("Letters, Close button") << "btnLetters"
                                           << "btnClose";
    QTest::newRow("Letters, File > Exit") << "btnLetters"
                                          << "Exit1";
    QTest::newRow("Letters, title bar") << "btnLetters"
                                        << "";
    QTest::newRow("Text, Close button") << "btnText"
                                        << "btnClose";
    QTest::newRow("Text, title bar") << "btnText"
                                     << "";
}

void WindowRunsTest::closingDuringRunEndsAfterCurrentCharacter()
{
    QFETCH(QString, run);
    QFETCH(QString, way);
    if (run == QLatin1String("btnText"))
        memoAdapter().setText(QStringLiteral("PARIS PARIS"));
    QString textAtClose;
    bool stillShownAfterClose = false;
    // During the third tone of the run: the P of the text, the first group letter's
    // last elements or the second's first.
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind != Kind::Events || !textAtClose.isNull() || toneCount(m_clock->events()) < 3)
            return;
        textAtClose = host().text();
        if (way == QLatin1String("Exit1"))
            child<QAction>(way)->trigger();
        else if (!way.isEmpty())
            click(way);
        else
            m_window->close();
        stillShownAfterClose = m_window->isVisible();
    };
    QTimer::singleShot(0, m_window.get(), [&] { click(run); });

    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(!textAtClose.isNull());
    QVERIFY(stillShownAfterClose);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!window().session().runs().isRunActive());
    if (run == QLatin1String("btnText")) {
        QCOMPARE(heard(), QStringLiteral("P"));
    } else {
        // The character being sent completes; no further one is written or sounded.
        const QString text = host().text();
        QVERIFY2(text == textAtClose || text == textAtClose + u' ', qPrintable(text));
        QCOMPARE(withoutBlanks(heard()), withoutBlanks(text.toUpper()));
    }
}

void WindowRunsTest::screenShowsTheRunAsHeardNotAsQueued_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("lagMs");
    QTest::newRow("Letters, 300 ms behind") << "btnLetters" << 300;
    QTest::newRow("Text, 300 ms behind") << "btnText" << 300;
    QTest::newRow("Text, 1 s behind") << "btnText" << 1000;
}

// The runs work ahead of the sound; at every point the screen shows what the model
// held when the sound now heard was queued: no character before it is heard.
void WindowRunsTest::screenShowsTheRunAsHeardNotAsQueued()
{
    QFETCH(QString, button);
    QFETCH(int, lagMs);
    LaggingSound sound(*m_clock, lagMs);
    window().heardScreen().followSound(&sound);
    memoAdapter().setText(QStringLiteral("CQ CQ\r\nDE K1ABC"));
    memoAdapter().setSelStart(0);

    // The model after the last change made at or before each virtual time.
    std::map<std::int64_t, Painted> history;
    int checked = 0;
    bool stopped = false;
    QString mismatch;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        history[e.startMs] = modelAsPainted();
        if (e.kind != Kind::Events)
            return;
        window().heardScreen().soundFollower().showDue();
        const auto asHeard = history.upper_bound(e.startMs - lagMs);
        if (asHeard == history.begin())
            return; // nothing heard yet
        const Painted expected = std::prev(asHeard)->second;
        const Painted shown = painted();
        if (mismatch.isEmpty() && !(shown == expected))
            mismatch = QStringLiteral("at %1 ms: shown \"%2\" %3 %4, heard \"%5\" %6 %7")
                           .arg(e.startMs)
                           .arg(shown.text, shown.heard, shown.lamp.name(), expected.text,
                                expected.heard, expected.lamp.name());
        ++checked;
        if (button == QLatin1String("btnLetters") && host().textLength() > 30 && !stopped) {
            stopped = true;
            click(QStringLiteral("btnStop"));
        }
    };

    click(button);

    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(checked > 20);
    // Once everything is heard, the screen and the model agree again.
    window().heardScreen().followSound(nullptr);
    QCOMPARE(painted().text, modelAsPainted().text);
    QCOMPARE(painted().lamp, WindowHost::kLampIdle);
}

void WindowRunsTest::textRunHighlightsCrAndLfOfALineEndInTurn()
{
    memoAdapter().setText(QStringLiteral("AB\r\nC"));
    memoAdapter().setSelStart(1);
    QStringList heardDuringGaps;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind == Kind::Silence && e.durationMs == 2 * kDotMs)
            heardDuringGaps << painted().heard; // the word gap of a CR or an LF
    };
    click(QStringLiteral("btnText"));
    // The line end of "AB" is the editor position 2..3, for the CR and for the LF.
    QCOMPARE(heardDuringGaps, QStringList({"2-3", "2-3"}));
    QCOMPARE(withoutBlanks(heard()), QStringLiteral("BC"));
}

QTEST_MAIN(WindowRunsTest)
#include "windowruns_test.moc"
