#include "app/practiceparts/toolwindowplace.h"

#include <QTest>

using keyloft::app::besideWindow;

// Where a Practice window opens when it has no place of its own yet.
class ToolWindowPlaceTest : public QObject
{
    Q_OBJECT

private slots:
    void besideWindow_coversNeitherButtonsNorStop_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<QSize>("minimum");

        const QRect screen(0, 0, 1920, 1080);
        const QSize wanted(560, 620);
        const QSize least(300, 300);
        // The main window centred: room on its right.
        QTest::newRow("room on the right")
            << QRect(690, 340, 540, 400) << wanted << screen << QRect(1238, 340, 560, 620) << least;
        QTest::newRow("room on the left only")
            << QRect(1300, 100, 540, 400) << wanted << screen << QRect(732, 100, 560, 620) << least;
        QTest::newRow("narrower than wanted, above the minimum")
            << QRect(690, 100, 540, 400) << QSize(900, 620) << screen << QRect(1238, 100, 682, 620)
            << least;
        QTest::newRow("kept on the screen at its foot")
            << QRect(690, 800, 540, 400) << wanted << screen << QRect(1238, 460, 560, 620) << least;
        // No side has room: over the main window's left, where its text is, leaving
        // the send buttons and Stop clear.
        QTest::newRow("no room beside, room left of the buttons")
            << QRect(240, 100, 540, 400) << wanted << QRect(0, 0, 1024, 768)
            << QRect(104, 100, 560, 620) << least;
        QTest::newRow("narrowed to the room left of the buttons")
            << QRect(130, 100, 540, 400) << wanted << QRect(0, 0, 800, 600) << QRect(0, 0, 554, 600)
            << least;
        QTest::newRow("no room anywhere")
            << QRect(-150, 100, 1000, 400) << wanted << QRect(0, 0, 800, 600)
            << QRect(0, 0, 560, 600) << least;
        QTest::newRow("screen not at the origin")
            << QRect(2610, 340, 540, 400) << wanted << QRect(1920, 0, 1920, 1080)
            << QRect(3158, 340, 560, 620) << least;
        // The window is never made smaller than the size it can be read at: where the
        // room beside is narrower, it opens at that size over the text area, leaving the
        // buttons clear, or where the screen is narrower still, as far left as it goes.
        QTest::newRow("narrower than wanted, too narrow to read")
            << QRect(370, 192, 539, 416) << QSize(724, 665) << QRect(0, 0, 1280, 800)
            << QRect(70, 135, 724, 665) << QSize(522, 400);
        QTest::newRow("wanted smaller than it can be read at")
            << QRect(690, 340, 540, 400) << QSize(400, 300) << screen << QRect(1238, 340, 522, 400)
            << QSize(522, 400);
        QTest::newRow("room beside for the readable size only")
            << QRect(370, 192, 539, 416) << QSize(724, 665) << QRect(0, 0, 1440, 900)
            << QRect(917, 192, 523, 665) << QSize(522, 400);
        QTest::newRow("readable size wider than the room before the buttons")
            << QRect(240, 100, 540, 400) << QSize(560, 620) << QRect(0, 0, 1024, 768)
            << QRect(0, 100, 720, 620) << QSize(720, 400);
    }
    void besideWindow_coversNeitherButtonsNorStop()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QFETCH(QSize, minimum);
        // The buttons' column, as in the main window: from 432 of its 540.
        const QRect buttons(main.left() + 432, main.top(), 108, main.height());
        const QRect result = besideWindow(main, buttons, wanted, minimum, available);
        QCOMPARE(result, placed);
        QVERIFY(available.contains(result));
        QCOMPARE(result.size(), result.size().expandedTo(minimum));
    }
};

QTEST_GUILESS_MAIN(ToolWindowPlaceTest)
#include "toolwindowplace_test.moc"
