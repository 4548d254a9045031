// Practice > Blind Copy... on the real main window and a virtual clock: the practice
// material sounded with its text hidden, copied while it sounds, checked at the end
// and kept as of the material's kind; Enter and Escape, its settings, and the ways to
// it.
#include "app/band/bandconditionswindow.h"
#include "app/blindcopy/blindcopywindow.h"
#include "app/controls/accesskeys.h"
#include "app/practicemenu/practicetools.h"
#include "app/practicetext/practicetextwindow.h"
#include "app/widgets/designfonts.h"
#include "keying/virtualclock.h"
#include "practice/courselesson.h"
#include "practice/material/materialkind.h"
#include "shell/historyfile.h"
#include "windowfixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using keyloft::app::BlindCopyWindow;
using keyloft::app::PracticeTextWindow;
using keyloft::keying::KeyingEvent;
using keyloft::practice::MaterialKind;
using keyloft::shell::HistoryRecord;

namespace {

// How the test's learner copies the material.
enum class Typing
{
    Right,
    // Every character sent, each followed by one more typed at a guess.
    PaddedWithGuesses,
};

// The texts a window shows in its widgets: captions, fields, boxes, tables.
QStringList shownTexts(const QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        else if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            texts << line->text() << line->placeholderText();
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
            texts << plain->toPlainText();
        else if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
            texts << rich->toPlainText();
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            texts << combo->currentText();
        if (const auto *table = qobject_cast<const QTableWidget *>(widget)) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    if (const QTableWidgetItem *item = table->item(row, column))
                        texts << item->text();
                }
            }
        }
    }
    return texts;
}

// The items of a material text: callsigns, words, exchanges' parts.
QStringList itemsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

class BlindCopyTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        tools().setCourseClock(clock());
    }
    void cleanup() { closeWindow(); }

    // While the material sounds, and while the check waits for the last of the copy,
    // no widget of the window (nor the main window's text area) shows any of its text,
    // and nothing of the material or how it sounds can be changed; the check shows it.
    void material_hiddenUntilTheCheck()
    {
        const QString before = memoAdapter().text();
        BlindCopyWindow *blind = openBlindCopy();
        QVERIFY(blind);
        choose(blind, MaterialKind::Callsigns, 4);
        QStringList whileSounding;
        bool settingsLocked = false;
        auto *watch = new QTimer(blind);
        connect(watch, &QTimer::timeout, blind, [&, this, blind, watch] {
            if (clock().nowSamples() < std::int64_t{3} * 48000)
                return;
            watch->stop();
            whileSounding = shownTexts(blind) << memoAdapter().text();
            settingsLocked = !part<QComboBox>(blind, "kindCombo")->isEnabled() &&
                             !part<QSpinBox>(blind, "characterWpmSpin")->isEnabled() &&
                             !part<QSpinBox>(blind, "seedSpin")->isEnabled();
        });
        watch->start(0);
        pressEnter(blind);
        QVERIFY(!whileSounding.isEmpty());
        QVERIFY(settingsLocked);
        QVERIFY(blind->isAwaitingCopy());
        const QStringList whileAwaiting = shownTexts(blind) << memoAdapter().text();

        const QStringList calls = itemsOf(blind->materialText());
        QCOMPARE(calls.size(), 4);
        for (const QString &call : calls) {
            for (const QString &shown : whileSounding + whileAwaiting)
                QVERIFY2(!shown.contains(call, Qt::CaseInsensitive),
                         qPrintable(QStringLiteral("%1 shown in \"%2\"").arg(call, shown)));
        }
        QCOMPARE(memoAdapter().text(), before);

        pressEnter(blind);
        QVERIFY(!blind->isAwaitingCopy());
        const QString comparison =
            blind->findChild<QTextBrowser *>()->toPlainText().replace(QChar(0xA0), u' ');
        QVERIFY2(comparison.contains(calls.first()), qPrintable(comparison));
    }

    // A copy typed right while the material sounds scores 100 % and is kept as of the
    // material's kind, whatever the kind; one that holds every character sent among as
    // many guesses scores a half, its guesses kept as extra. Each check moves the seed
    // on, so that the next text is another.
    void copy_scoredAndKeptAsTheMaterialsKind_data()
    {
        QTest::addColumn<MaterialKind>("kind");
        QTest::addColumn<Typing>("copy");
        QTest::addColumn<QString>("status");
        QTest::addColumn<HistoryRecord::RunKind>("stored");
        QTest::newRow("words") << MaterialKind::Words << Typing::Right << "100.0 % copied right."
                               << HistoryRecord::RunKind::Words;
        QTest::newRow("abbreviations")
            << MaterialKind::Abbreviations << Typing::Right << "100.0 % copied right."
            << HistoryRecord::RunKind::Abbreviations;
        QTest::newRow("callsigns") << MaterialKind::Callsigns << Typing::Right
                                   << "100.0 % copied right." << HistoryRecord::RunKind::Callsigns;
        QTest::newRow("qso") << MaterialKind::Qso << Typing::Right << "100.0 % copied right."
                             << HistoryRecord::RunKind::Qso;
        QTest::newRow("contest") << MaterialKind::Contest << Typing::Right
                                 << "100.0 % copied right." << HistoryRecord::RunKind::Contest;
        QTest::newRow("padded with guesses")
            << MaterialKind::Callsigns << Typing::PaddedWithGuesses << "50.0 % copied right."
            << HistoryRecord::RunKind::Callsigns;
    }
    void copy_scoredAndKeptAsTheMaterialsKind()
    {
        QFETCH(MaterialKind, kind);
        QFETCH(Typing, copy);
        QFETCH(QString, status);
        QFETCH(HistoryRecord::RunKind, stored);
        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, kind, 2);
        auto *seed = part<QSpinBox>(blind, "seedSpin");
        seed->setValue(4242);
        copyWhileItSounds(blind, copy);
        pressEnter(blind);
        QVERIFY(blind->isAwaitingCopy());
        pressEnter(blind);
        QVERIFY(!blind->isAwaitingCopy());

        const QString shown = label(blind, "statusLabel");
        QVERIFY2(shown.startsWith(status), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("set the seed back to 4242")), qPrintable(shown));
        QVERIFY(seed->value() != 4242);
        const keyloft::shell::HistoryReadResult history =
            keyloft::shell::loadHistory(tools().historyPath());
        QCOMPARE(history.records.size(), 1);
        const HistoryRecord &record = history.records.first();
        QCOMPARE(record.kind, stored);
        QCOMPARE(record.sent, int(blind->materialText().count(QRegularExpression("\\S"))));
        QCOMPARE(record.correct, record.sent);
        QCOMPARE(record.extra, copy == Typing::PaddedWithGuesses ? record.sent : 0);
        QCOMPARE(record.snrTenthsDb, std::nullopt);
        if (copy == Typing::PaddedWithGuesses) {
            QVERIFY2(shown.contains(QStringLiteral(
                         "written with nothing sent for them count against the score")),
                     qPrintable(shown));
        }
    }

    // Escape stops the material before its next character; what sounded is checked
    // at once, and kept as of its kind.
    void stoppedEarly_checkedAtOnceForWhatSounded()
    {
        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, MaterialKind::Callsigns, 6);
        // Escape once the first callsign has sounded, with it copied.
        auto *watch = new QTimer(blind);
        connect(watch, &QTimer::timeout, blind, [this, blind, watch] {
            const QString first = itemsOf(blind->materialText()).first();
            const double firstSeconds =
                keyloft::practice::soundingSeconds(blind->sound(), first + u' ');
            if (clock().nowSamples() < std::int64_t(firstSeconds * 48000) + 4800)
                return;
            watch->stop();
            QTest::keyClicks(copyBox(blind), first.toLower());
            QTest::keyClick(copyBox(blind), Qt::Key_Escape);
        });
        watch->start(0);
        pressEnter(blind);
        QVERIFY(!blind->isPlaying());
        QVERIFY(!blind->isAwaitingCopy());
        QVERIFY(blind->isVisible());
        QVERIFY2(label(blind, "statusLabel")
                     .contains(QStringLiteral("the material was stopped before its end")),
                 qPrintable(label(blind, "statusLabel")));
        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().kind, HistoryRecord::RunKind::Callsigns);
        const int whole = int(blind->materialText().count(QRegularExpression("\\S")));
        QVERIFY2(records.first().sent < whole,
                 qPrintable(QStringLiteral("%1 of %2").arg(records.first().sent).arg(whole)));
        QCOMPARE(records.first().correct, int(itemsOf(blind->materialText()).first().size()));
    }

    // With nothing copied nothing is kept: neither material heard whole, nor one
    // stopped, nor a copy of blanks and line ends alone. Stopped before its first
    // character, nothing was sent and the seed stays.
    void nothingCopied_nothingKept_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("status");
        QTest::newRow("heard whole") << "" << false << "Nothing was copied";
        QTest::newRow("only blanks and line ends") << "   \n \t " << false << "Nothing was copied";
        QTest::newRow("stopped at once") << "" << true << "Stopped before anything was sent";
    }
    void nothingCopied_nothingKept()
    {
        QFETCH(QString, copy);
        QFETCH(bool, escape);
        QFETCH(QString, status);
        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, MaterialKind::Words, 3);
        auto *seed = part<QSpinBox>(blind, "seedSpin");
        seed->setValue(77);
        QTimer::singleShot(0, blind, [blind, copy, escape] {
            copyBox(blind)->setPlainText(copy);
            if (escape)
                QTest::keyClick(copyBox(blind), Qt::Key_Escape);
        });
        pressEnter(blind);
        if (blind->isAwaitingCopy())
            pressEnter(blind);
        QVERIFY(!blind->isAwaitingCopy());
        QVERIFY2(label(blind, "statusLabel").contains(status),
                 qPrintable(label(blind, "statusLabel")));
        QVERIFY(!QFile::exists(tools().historyPath()));
        QCOMPARE(seed->value() == 77, escape);
    }

    // The check waits for the last of the copy: after the last tone nothing is judged
    // or kept until Enter, or until the quiet time passes with no key.
    void lastOfTheCopy_awaitedUntilEnterOrQuiet_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter") << true;
        QTest::newRow("quiet time") << false;
    }
    void lastOfTheCopy_awaitedUntilEnterOrQuiet()
    {
        QFETCH(bool, enter);
        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, MaterialKind::Abbreviations, 3);
        part<QSpinBox>(blind, "quietSpin")->setValue(1);
        QTimer::singleShot(0, blind, [blind] {
            QTest::keyClicks(copyBox(blind),
                             blind->materialText().simplified().toLower().chopped(1));
        });
        pressEnter(blind);
        QVERIFY(blind->isAwaitingCopy());
        QVERIFY2(label(blind, "statusLabel").contains(QStringLiteral("Finish your copy")),
                 qPrintable(label(blind, "statusLabel")));
        QVERIFY(!QFile::exists(tools().historyPath()));
        QVERIFY(!part<QPushButton>(blind, "btnStart")->isEnabled());

        QTest::keyClicks(copyBox(blind), blind->materialText().simplified().right(1).toLower());
        if (enter)
            pressEnter(blind);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!blind->isAwaitingCopy(), 10000);
        QVERIFY(!blind->isAwaitingCopy());
        QVERIFY2(label(blind, "statusLabel").startsWith(QStringLiteral("100.0 % copied right.")),
                 qPrintable(label(blind, "statusLabel")));
        QCOMPARE(keyloft::shell::loadHistory(tools().historyPath()).records.size(), 1);
    }

    // However the window is closed, the material and how it sounds stay, in the
    // Practice menu's file: the reopened window, a window made afresh and Practice
    // Text show them. Closed while the material sounds, it stops and what sounded is
    // checked and kept before the window goes; closed while the check awaits the copy,
    // the copy is checked and kept first.
    void closed_keepsTheSettingsAndReopensReady_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Close button") << "button";
        QTest::newRow("title bar") << "close";
        QTest::newRow("title bar, while it sounds") << "sounding";
        QTest::newRow("title bar, awaiting the copy") << "awaiting";
    }
    void closed_keepsTheSettingsAndReopensReady()
    {
        QFETCH(QString, how);
        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, MaterialKind::Contest, 3);
        part<QComboBox>(blind, "exchangeCombo")->setCurrentIndex(2);
        part<QSpinBox>(blind, "seedSpin")->setValue(99);
        part<QSpinBox>(blind, "characterWpmSpin")->setValue(28);
        part<QSpinBox>(blind, "effectiveWpmSpin")->setValue(14);
        part<QSpinBox>(blind, "toneSpin")->setValue(650);
        part<QSpinBox>(blind, "quietSpin")->setValue(5);
        const bool checked = how == QStringLiteral("sounding") || how == QStringLiteral("awaiting");
        if (how == QStringLiteral("sounding")) {
            copyWhileItSounds(blind, Typing::Right);
            auto *watch = new QTimer(blind);
            connect(watch, &QTimer::timeout, blind, [this, blind, watch] {
                if (clock().nowSamples() < std::int64_t{2} * 48000)
                    return;
                watch->stop();
                blind->close();
            });
            watch->start(0);
            pressEnter(blind);
            QVERIFY(!blind->isPlaying());
        } else if (how == QStringLiteral("awaiting")) {
            copyWhileItSounds(blind, Typing::Right);
            pressEnter(blind);
            QVERIFY(blind->isAwaitingCopy());
        }
        if (how == QStringLiteral("escape"))
            QTest::keyClick(copyBox(blind), Qt::Key_Escape);
        else if (how == QStringLiteral("button"))
            QTest::mouseClick(part<QPushButton>(blind, "btnClose"), Qt::LeftButton);
        else if (how != QStringLiteral("sounding"))
            blind->close();
        QVERIFY(!blind->isVisible());
        QCOMPARE(QFile::exists(tools().historyPath()), checked);

        const QSettings kept(tools().settingsPath(), QSettings::IniFormat);
        QCOMPARE(kept.value(QStringLiteral("PracticeText/Kind")).toString(),
                 QStringLiteral("contest"));
        QCOMPARE(kept.value(QStringLiteral("PracticeText/Amount")).toInt(), 3);
        QCOMPARE(kept.value(QStringLiteral("PracticeText/Exchange")).toString(),
                 QStringLiteral("state"));
        QCOMPARE(kept.value(QStringLiteral("BlindCopy/CharacterWpm")).toInt(), 28);
        QCOMPARE(kept.value(QStringLiteral("BlindCopy/EffectiveWpm")).toInt(), 14);
        QCOMPARE(kept.value(QStringLiteral("BlindCopy/Tone")).toInt(), 650);
        QCOMPARE(kept.value(QStringLiteral("BlindCopy/CheckAfterQuietSeconds")).toInt(), 5);
        // A check moves the seed on; closed without one, it stays.
        QCOMPARE(kept.value(QStringLiteral("PracticeText/Seed")).toInt() == 99, !checked);

        QCOMPARE(openBlindCopy(), blind);
        QCOMPARE(blind->focusWidget(), copyBox(blind));
        BlindCopyWindow afresh(tools().settingsPath(), 700, clock());
        for (BlindCopyWindow *shown : {blind, &afresh}) {
            QCOMPARE(part<QComboBox>(shown, "kindCombo")->currentData().toInt(),
                     int(MaterialKind::Contest));
            QCOMPARE(part<QSpinBox>(shown, "amountSpin")->value(), 3);
            QCOMPARE(part<QComboBox>(shown, "exchangeCombo")->currentIndex(), 2);
            QCOMPARE(shown->sound().characterWpm, 28);
            QCOMPARE(shown->sound().effectiveWpm, 14);
            QCOMPARE(shown->sound().pitchHz, 650);
            QCOMPARE(part<QSpinBox>(shown, "quietSpin")->value(), 5);
        }
        blind->close();
        PracticeTextWindow practiceText(tools().settingsPath());
        QCOMPARE(practiceText.settings().kind, MaterialKind::Contest);
        QCOMPARE(practiceText.settings().amount, 3);
    }

    // The material sounds on the clock the course sounds on, where the program hears
    // the band, in standard timing at the speeds set; its record keeps the noise's
    // ratio as the course's does.
    void band_heardOnTheCoursesClockAndItsRatioKept()
    {
        auto *band = openBand();
        QVERIFY(band);
        auto *noise = band->findChild<QGroupBox *>(QStringLiteral("noiseGroup"));
        noise->setFocus();
        QTest::keyClick(noise, Qt::Key_Space);
        auto *snr = band->findChild<QDoubleSpinBox *>(QStringLiteral("snrSpin"));
        snr->setFocus();
        snr->selectAll();
        QTest::keyClicks(snr, QStringLiteral("-4.5"));
        band->close();

        BlindCopyWindow *blind = openBlindCopy();
        choose(blind, MaterialKind::Words, 5);
        part<QSpinBox>(blind, "characterWpmSpin")->setValue(24);
        part<QSpinBox>(blind, "effectiveWpmSpin")->setValue(12);
        const std::int64_t before = clock().nowSamples();
        copyWhileItSounds(blind, Typing::Right);
        pressEnter(blind);
        pressEnter(blind);
        const double seconds =
            keyloft::practice::soundingSeconds(blind->sound(), blind->materialText());
        QVERIFY(seconds > 5);
        QVERIFY(qAbs(double(clock().nowSamples() - before) - seconds * 48000) <= 1);
        for (const keyloft::keying::SampleSegment &segment : clock().segments())
            QVERIFY(!segment.tone || segment.freqHz == blind->sound().pitchHz);
        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().snrTenthsDb, std::optional(-45));
        QCOMPARE(records.first().kind, HistoryRecord::RunKind::Words);
    }

    // Practice > Blind Copy (Ctrl+L) opens it, and so does Practice Text's Copy Blind,
    // with the material chosen there; it is modal. While a run of the main window
    // sounds it cannot be opened.
    void reached_fromTheMenuAndPracticeText_notDuringARun()
    {
        auto *item = child<QAction>(QStringLiteral("mnuBlindCopy"));
        QCOMPARE(item->text(), QStringLiteral("B&lind Copy..."));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));

        child<QAction>(QStringLiteral("mnuPracticeText"))->trigger();
        auto *practiceText = m_window->findChild<PracticeTextWindow *>();
        QVERIFY(practiceText);
        auto *kinds = practiceText->findChild<QComboBox *>(QStringLiteral("kindCombo"));
        kinds->setCurrentIndex(kinds->findData(int(MaterialKind::Qso)));
        practiceText->findChild<QSpinBox *>(QStringLiteral("amountSpin"))->setValue(2);
        auto *copyBlind = practiceText->findChild<QPushButton *>(QStringLiteral("btnCopyBlind"));
        QVERIFY(copyBlind->isEnabled());
        QTest::mouseClick(copyBlind, Qt::LeftButton);
        QVERIFY(!practiceText->isVisible());
        auto *blind = m_window->findChild<BlindCopyWindow *>();
        QVERIFY(blind && blind->isVisible() && !blind->isModal());
        QCOMPARE(part<QComboBox>(blind, "kindCombo")->currentData().toInt(),
                 int(MaterialKind::Qso));
        QCOMPARE(part<QSpinBox>(blind, "amountSpin")->value(), 2);
        blind->close();

        // During a Text run: not offered, and not opened when asked for.
        memoAdapter().setText(QStringLiteral("TEST TEST"));
        memoAdapter().setSelStart(0);
        bool offered = true;
        bool opened = true;
        m_clock->onEvent = [&, this](const KeyingEvent &event) {
            if (event.kind != KeyingEvent::Kind::Tone || !offered)
                return;
            child<QMenu>(QStringLiteral("mnuPractice"))->aboutToShow();
            offered = item->isEnabled();
            tools().openBlindCopy();
            opened = blind->isVisible();
        };
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        m_clock->onEvent = nullptr;
        QVERIFY(!offered);
        QVERIFY(!opened);
        QVERIFY(item->isEnabled());
    }

    // Every control of Blind Copy and Practice Text has an accessible name, and no two
    // access keys of one window are alike.
    void windows_namedControlsAndDistinctAccessKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Blind Copy") << "blind";
        QTest::newRow("Practice Text") << "text";
    }
    void windows_namedControlsAndDistinctAccessKeys()
    {
        QFETCH(QString, window);
        QWidget *shown = nullptr;
        if (window == QStringLiteral("blind")) {
            shown = openBlindCopy();
        } else {
            child<QAction>(QStringLiteral("mnuPracticeText"))->trigger();
            shown = m_window->findChild<PracticeTextWindow *>();
        }
        QVERIFY(shown && shown->isVisible());
        for (QWidget *control : shown->findChildren<QWidget *>()) {
            if (control->focusPolicy() == Qt::NoFocus || control->focusProxy() ||
                !control->isVisibleTo(shown) ||
                qobject_cast<QAbstractSpinBox *>(control->parentWidget()))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2)").arg(control->objectName(),
                                                              control->metaObject()->className())));
        }
        QMap<QChar, QString> keys;
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            // A label's key is its buddy's; one without a buddy has none.
            QString caption;
            if (const auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
                caption = label->text();
            else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
                caption = button->text();
            const QChar key = keyloft::app::markedAccessKey(caption);
            if (key.isNull())
                continue;
            QVERIFY2(
                !keys.contains(key),
                qPrintable(
                    QStringLiteral("%1 in \"%2\" and \"%3\"").arg(key, keys.value(key), caption)));
            keys.insert(key, caption);
        }
        QVERIFY(keys.size() >= 10);
    }

private:
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
    BlindCopyWindow *openBlindCopy() const
    {
        child<QAction>(QStringLiteral("mnuBlindCopy"))->trigger();
        auto *blind = m_window->findChild<BlindCopyWindow *>();
        if (blind && !QTest::qWaitForWindowExposed(blind))
            return nullptr;
        return blind;
    }
    QWidget *openBand() const
    {
        child<QAction>(QStringLiteral("mnuBandConditions"))->trigger();
        auto *band = m_window->findChild<keyloft::app::BandConditionsWindow *>();
        if (band && !QTest::qWaitForWindowExposed(band))
            return nullptr;
        return band;
    }
    template <typename T> static T *part(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no part %s", name);
        return found;
    }
    // The material chosen, at a quick speed, so that the virtual clock has little
    // to count.
    static void choose(BlindCopyWindow *blind, MaterialKind kind, int amount)
    {
        auto *kinds = part<QComboBox>(blind, "kindCombo");
        kinds->setCurrentIndex(kinds->findData(int(kind)));
        part<QSpinBox>(blind, "amountSpin")->setValue(amount);
        part<QSpinBox>(blind, "characterWpmSpin")->setValue(30);
        part<QSpinBox>(blind, "effectiveWpmSpin")->setValue(30);
    }
    static QPlainTextEdit *copyBox(BlindCopyWindow *blind)
    {
        return part<QPlainTextEdit>(blind, "copyEdit");
    }
    static QString label(BlindCopyWindow *blind, const char *name)
    {
        return part<QLabel>(blind, name)->text();
    }
    // Enter in the copy box; the material it starts is let sound to its end.
    static void pressEnter(BlindCopyWindow *blind)
    {
        QTest::keyClick(copyBox(blind), Qt::Key_Return);
        // The virtual clock's keying goes on as the event loop runs; the timeout bounds
        // the patience only.
        QVERIFY(QTest::qWaitFor([blind] { return !blind->isPlaying(); }, 60000));
    }
    // Types the material into the copy box as soon as it starts to sound, as the kind
    // of copy asks, line breaks as blanks.
    static void copyWhileItSounds(BlindCopyWindow *blind, Typing kind)
    {
        QTimer::singleShot(0, blind, [blind, kind] {
            QString copy;
            for (const QChar ch : blind->materialText().toLower()) {
                if (ch.isSpace()) {
                    copy += u' ';
                    continue;
                }
                copy += ch;
                if (kind == Typing::PaddedWithGuesses)
                    copy += ch == u'e' ? u't' : u'e';
            }
            QTest::keyClicks(copyBox(blind), copy);
        });
    }
};

QTEST_MAIN(BlindCopyTest)
#include "blindcopy_test.moc"
