#include "app/widgets/besidewindow.h"

#include <QTest>

using keyloft::app::besideWindowClearOf;

// Where a window that must leave the main window's work in sight opens (the notice of
// lost sound): beside the main window, else below or above it, else over the rest of it.
class BesideWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void clearOf_overNoneOfTheWork_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");

        const QSize notice(502, 149);
        QTest::newRow("room on the right") << QRect(690, 340, 539, 415) << notice
                                           << QRect(0, 0, 1920, 1080) << QRect(1237, 340, 502, 149);
        QTest::newRow("room on the left only")
            << QRect(1300, 100, 539, 415) << notice << QRect(0, 0, 1920, 1080)
            << QRect(790, 100, 502, 149);
        QTest::newRow("a short one beside") << QRect(370, 192, 539, 415) << QSize(233, 105)
                                            << QRect(0, 0, 1280, 800) << QRect(917, 192, 233, 105);
        // The main window centred on a small screen: no room at either side.
        QTest::newRow("below") << QRect(242, 176, 539, 415) << notice << QRect(0, 0, 1024, 768)
                               << QRect(242, 599, 502, 149);
        QTest::newRow("above, with no room below")
            << QRect(242, 300, 539, 415) << notice << QRect(0, 0, 1024, 768)
            << QRect(242, 143, 502, 149);
        QTest::newRow("at the screen's edge") << QRect(-40, 176, 600, 415) << notice
                                              << QRect(0, 0, 1024, 768) << QRect(0, 599, 502, 149);
        QTest::newRow("screen not at the origin")
            << QRect(1266, 176, 539, 415) << notice << QRect(1024, 0, 1024, 768)
            << QRect(1266, 599, 502, 149);
        // Over the main window's speed and tone, below the text and buttons.
        QTest::newRow("no room around the window")
            << QRect(130, 90, 539, 415) << notice << QRect(0, 0, 800, 600)
            << QRect(130, 388, 502, 149);
        // Filling the screen: as a Practice window goes, at the left.
        QTest::newRow("no room anywhere")
            << QRect(0, 0, 640, 480) << notice << QRect(0, 0, 640, 480) << QRect(0, 0, 502, 149);
    }
    void clearOf_overNoneOfTheWork()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        // The text area and the send buttons with Stop, as in the main window: all but
        // its menu bar and the speed and tone below.
        const QRect work = main.adjusted(5, 43, -5, -125);
        QCOMPARE(besideWindowClearOf(main, work, size, available), placed);
    }
};

QTEST_GUILESS_MAIN(BesideWindowTest)
#include "besidewindow_test.moc"
