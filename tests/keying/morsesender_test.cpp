#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/virtualclock.h"

#include <QStringList>
#include <QTest>

using keyloft::keying::KeyingEvent;
using keyloft::keying::MorseSender;
using keyloft::keying::SenderControls;
using keyloft::keying::VirtualClock;

namespace {

struct Controls final : SenderControls
{
    int speed = 100;
    int pitch = 750;
    int spacing = 1;
    int speedPosition() const override { return speed; }
    int pitchHz() const override { return pitch; }
    int spacingFactor() const override { return spacing; }
};

// The sender wired to a virtual clock that is also its event pump.
struct Rig
{
    Controls controls;
    VirtualClock clock;
    MorseSender sender{controls, clock, clock};

    void send(const QString &text)
    {
        for (const QChar ch : text)
            sender.Send(ch.unicode());
    }

    // Compact trace: "T75" tone, "S75" silence, "o" speaker off, "|" events processed.
    QString trace(bool withPitch = false) const
    {
        QStringList parts;
        for (const KeyingEvent &e : clock.events()) {
            switch (e.kind) {
            case KeyingEvent::Kind::Tone:
                parts << (withPitch ? QStringLiteral("T%1@%2").arg(e.durationMs).arg(e.freqHz)
                                    : QStringLiteral("T%1").arg(e.durationMs));
                break;
            case KeyingEvent::Kind::Silence:
                parts << QStringLiteral("S%1").arg(e.durationMs);
                break;
            case KeyingEvent::Kind::SpeakerOff:
                parts << QStringLiteral("o");
                break;
            case KeyingEvent::Kind::Events:
                parts << QStringLiteral("|");
                break;
            }
        }
        return parts.join(QLatin1Char(' '));
    }

    // Silence in ms from the end of the n-th tone (0-based) to the start of the next tone.
    qint64 silenceAfterTone(int n) const
    {
        const auto &ev = clock.events();
        int seen = -1;
        qint64 toneEnd = -1;
        for (const KeyingEvent &e : ev) {
            if (e.kind != KeyingEvent::Kind::Tone)
                continue;
            if (seen == n)
                return e.startMs - toneEnd;
            ++seen;
            toneEnd = e.startMs + e.durationMs;
        }
        return -1;
    }
};

} // namespace

class MorseSenderTest : public QObject
{
    Q_OBJECT

private slots:
    void send_tracesMatchTiming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QString>("expected");

        QTest::newRow("E at defaults") << "E" << 100 << 1 << "T75 o S75 | S225 | |";
        QTest::newRow("T is one dash") << "T" << 100 << 1 << "T225 o S75 | S225 | |";
        QTest::newRow("space: word gap then letter gap") << " " << 100 << 1 << "S150 | S225 | |";
        QTest::newRow("CR LF: two word breaks") << "\r\n"
                                                << 100 << 1 << "S150 | S225 | | S150 | S225 | |";
        QTest::newRow("two spaces") << "  " << 100 << 1 << "S150 | S225 | | S150 | S225 | |";
        QTest::newRow("tab: no pause") << "\t" << 100 << 1 << "|";
        QTest::newRow("lower case: silent") << "e" << 100 << 1 << "|";
        QTest::newRow("exclamation mark: silent") << "!" << 100 << 1 << "|";
        QTest::newRow("a diaeresis 228: silent") << QString(QChar(228)) << 100 << 1 << "|";
        QTest::newRow("speed 30") << "E" << 30 << 1 << "T145 o S145 | S435 | |";
        QTest::newRow("speed 150") << "E" << 150 << 1 << "T25 o S25 | S75 | |";
        QTest::newRow("spacing 10: letter gap 30 units")
            << "E" << 100 << 10 << "T75 o S75 | S2250 | |";
        QTest::newRow("spacing 10: word break 20+30 units")
            << " " << 100 << 10 << "S1500 | S2250 | |";
        QTest::newRow("A diaeresis")
            << QString(QChar(196)) << 100 << 1
            << "T75 o S75 | T225 o S75 | T75 o S75 | T225 o S75 | S225 | |";
    }
    void send_tracesMatchTiming()
    {
        QFETCH(QString, text);
        QFETCH(int, speed);
        QFETCH(int, spacing);
        QFETCH(QString, expected);
        Rig rig;
        rig.controls.speed = speed;
        rig.controls.spacing = spacing;
        rig.sender.setGapsEnabled(true);
        rig.send(text);
        QCOMPARE(rig.trace(), expected);
        QVERIFY(rig.sender.GapsEnabled());
    }

    void dotLength_followsSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("dotAfterSend");
        QTest::addColumn<int>("dotAfterChange");
        QTest::newRow("30") << 30 << 145 << 160;
        QTest::newRow("100") << 100 << 75 << 90;
        QTest::newRow("150") << 150 << 25 << 40;
    }
    void dotLength_followsSpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, dotAfterSend);
        QFETCH(int, dotAfterChange);
        Rig rig;
        QCOMPARE(rig.sender.DotLength(), 0);
        rig.controls.speed = speed;
        rig.sender.Send(u'E');
        QCOMPARE(rig.sender.DotLength(), dotAfterSend);
        rig.sender.SpeedTChange();
        QCOMPARE(rig.sender.DotLength(), dotAfterChange);
    }

    void gaps_betweenCharactersAndWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("toneIndex"); // last tone of the first character
        QTest::addColumn<int>("units");
        QTest::newRow("A then B: 4 units") << "AB" << 1 << 4;
        QTest::newRow("A space B: 9 units") << "A B" << 1 << 9;
        QTest::newRow("A CR LF B: 14 units") << "A\r\nB" << 1 << 14;
    }
    void gaps_betweenCharactersAndWords()
    {
        QFETCH(QString, text);
        QFETCH(int, toneIndex);
        QFETCH(int, units);
        Rig rig;
        rig.sender.setGapsEnabled(true);
        rig.send(text);
        QCOMPARE(rig.silenceAfterTone(toneIndex), qint64(units) * 75);
    }

    void accentedA_acuteAndRing_soundAlike()
    {
        Rig acute;
        Rig ring;
        acute.sender.Send(193);
        ring.sender.Send(197);
        QCOMPARE(acute.trace(), ring.trace());
        QCOMPARE(acute.trace(), QStringLiteral("T75 o S75 | T225 o S75 | T225 o S75 | "
                                               "T75 o S75 | T225 o S75 | |"));
    }

    void gapsDisabled_runsTwoLettersTogether()
    {
        Rig rig;
        rig.sender.setGapsEnabled(false);
        rig.send(QStringLiteral("AR"));
        // A's letter gap is skipped; R keeps its own since Send re-enabled the gaps.
        QCOMPARE(rig.trace(), QStringLiteral("T75 o S75 | T225 o S75 | | "
                                             "T75 o S75 | T225 o S75 | T75 o S75 | S225 | |"));
    }

    void gapsDisabled_spaceIsSilentAndImmediate()
    {
        Rig rig;
        rig.sender.setGapsEnabled(false);
        rig.sender.Send(u' ');
        QCOMPARE(rig.trace(), QStringLiteral("|"));
        QVERIFY(rig.sender.GapsEnabled());
    }

    void gapsDisabled_spentOnUnknownCharacter()
    {
        Rig rig;
        rig.sender.setGapsEnabled(false);
        rig.sender.Send(u'#');
        rig.sender.Send(u'E');
        QCOMPARE(rig.trace(), QStringLiteral("| T75 o S75 | S225 | |"));
    }

    void speedChange_midCharacter_appliesToRestAndItsGap()
    {
        Rig rig;
        rig.sender.setGapsEnabled(true);
        int eventsSeen = 0;
        rig.clock.onEvent = [&](const KeyingEvent &e) {
            if (e.kind == KeyingEvent::Kind::Events && ++eventsSeen == 1) {
                rig.controls.speed = 120; // the user drags the speed control
                rig.sender.SpeedTChange();
            }
        };
        rig.send(QStringLiteral("AE"));
        // A: dot at 75, then dash and letter gap at 190-120 = 70; E at 175-120 = 55.
        QCOMPARE(rig.trace(), QStringLiteral("T75 o S75 | T210 o S70 | S210 | | "
                                             "T55 o S55 | S165 | |"));
    }

    void pitchChange_midCharacter_appliesFromNextElement()
    {
        Rig rig;
        int eventsSeen = 0;
        rig.clock.onEvent = [&](const KeyingEvent &e) {
            if (e.kind == KeyingEvent::Kind::Events && ++eventsSeen == 1)
                rig.controls.pitch = 1200;
        };
        rig.sender.Send(u'S');
        QCOMPARE(rig.trace(true), QStringLiteral("T75@750 o S75 | T75@1200 o S75 | T75@1200 o "
                                                 "S75 | |"));
    }

    void spacingChange_duringCharacter_stretchesItsGap()
    {
        Rig rig;
        rig.sender.setGapsEnabled(true);
        rig.clock.onEvent = [&](const KeyingEvent &e) {
            if (e.kind == KeyingEvent::Kind::Events)
                rig.controls.spacing = 2;
        };
        rig.sender.Send(u'E');
        QCOMPARE(rig.trace(), QStringLiteral("T75 o S75 | S450 | |"));
    }
};

QTEST_APPLESS_MAIN(MorseSenderTest)
#include "morsesender_test.moc"
