#include "app/widgets/designfonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

using namespace keyloft::app;

// The faces that draw the design's faces, whatever fontconfig would pick for them.
class DesignFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void namedFaceKeptAndDrawnByStandIn_data();
    void namedFaceKeptAndDrawnByStandIn();
    void narrowedToFit_data();
    void narrowedToFit();
};

void DesignFontsTest::initTestCase()
{
    // Run under a fontconfig setup that maps "Courier New" onto a proportional face,
    // as fontconfig may on a machine with other fonts installed: the fixture must bite.
    if (qEnvironmentVariableIsSet("KEYLOFT_FONTCONFIG_PROPORTIONAL_COURIER")) {
        const QFont plain(QStringLiteral("Courier New"), 9);
        QVERIFY2(!QFontInfo(plain).fixedPitch(), qPrintable(QFontInfo(plain).family()));
    }
    installDesignFontFallbacks();
}

void DesignFontsTest::namedFaceKeptAndDrawnByStandIn_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("drawnBy");
    QTest::addColumn<bool>("fixedPitch");

    // Liberation Sans has Arial's metrics; Liberation Mono those of Courier New.
    QTest::newRow("window face") << windowFont() << "MS Sans Serif"
                                 << "Liberation Sans" << false;
    QTest::newRow("window face, bold title") << windowFont(10, true) << "MS Sans Serif"
                                             << "Liberation Sans" << false;
    QTest::newRow("text face") << memoFont() << "Courier New"
                               << "Liberation Mono" << true;
    QTest::newRow("missing text face")
        << memoFont(QStringLiteral("Keyloft Missing Face"), 11) << "Keyloft Missing Face"
        << "Liberation Mono" << true;
    QTest::newRow("installed text face")
        << memoFont(QStringLiteral("Liberation Serif"), 12) << "Liberation Serif"
        << "Liberation Serif" << false;
    QFont chosen(QStringLiteral("Courier New"), 14, QFont::Bold, true);
    QTest::newRow("text face, chosen style") << textAreaFont(chosen) << "Courier New"
                                             << "Liberation Mono" << true;
}

void DesignFontsTest::namedFaceKeptAndDrawnByStandIn()
{
    QFETCH(QFont, font);
    QFETCH(QString, name);
    QFETCH(QString, drawnBy);
    QFETCH(bool, fixedPitch);
    QCOMPARE(font.family(), name);
    const QFontInfo drawn(font);
    QCOMPARE(drawn.family(), drawnBy);
    QCOMPARE(drawn.fixedPitch(), fixedPitch);
    // Size and style as asked.
    QCOMPARE(drawn.pointSize(), font.pointSize());
    QCOMPARE(drawn.bold(), font.bold());
    QCOMPARE(drawn.italic(), font.italic());
}

void DesignFontsTest::narrowedToFit_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qreal>("share"); // of the widest line's natural width
    QTest::addColumn<bool>("narrowed");

    const QStringList lines = {QStringLiteral("a short line"),
                               QStringLiteral("the longest line of all of them here"), QString()};
    QTest::newRow("fits already") << lines << 1.0 << false;
    QTest::newRow("a little too wide") << lines << 0.97 << true;
    QTest::newRow("much too wide") << lines << 0.8 << true;
    // Blanks at a line's end hang past the edge.
    QTest::newRow("trailing blanks") << QStringList{QStringLiteral("no wider    ")} << 1.0 << false;
}

void DesignFontsTest::narrowedToFit()
{
    QFETCH(QStringList, lines);
    QFETCH(qreal, share);
    QFETCH(bool, narrowed);
    const QFont font = windowFont();
    const auto widest = [&lines](const QFont &f) {
        qreal most = 0;
        for (const QString &line : lines)
            most = std::max(most, QFontMetricsF(f).horizontalAdvance(line.trimmed()));
        return most;
    };
    const qreal width = widest(font) * share;
    const QFont fitted = keyloft::app::narrowedToFit(font, lines, width);
    QVERIFY(widest(fitted) <= width);
    QCOMPARE(fitted != font, narrowed);
    if (narrowed) {
        // No narrower than it needs to be.
        QVERIFY(fitted.stretch() < 100);
        QVERIFY(fitted.stretch() >= int(100 * share) - 3);
        QCOMPARE(QFontInfo(fitted).family(), QFontInfo(font).family());
        QCOMPARE(QFontInfo(fitted).pointSize(), QFontInfo(font).pointSize());
    }
}

QTEST_MAIN(DesignFontsTest)
#include "designfonts_test.moc"
