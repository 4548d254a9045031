#include "app/widgets/spinedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using keyloft::app::SpinEdit;

// A tone field in a window with one other control to take the focus.
class SpinEditTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valueReadFromText_data();
    void valueReadFromText();
    void focusLossBringsNumberIntoRange_data();
    void focusLossBringsNumberIntoRange();
    void typedKeys_data();
    void typedKeys();
    void enterIsRefused();
    void stepsKeepWithinRange_data();
    void stepsKeepWithinRange();
    void arrowButtonsStepAndRepeat();
    void setValueClampsAndShows_data();
    void setValueClampsAndShows();

private:
    std::unique_ptr<QWidget> m_window;
    SpinEdit *m_spin = nullptr;
    QLineEdit *m_other = nullptr;
};

void SpinEditTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_spin = new SpinEdit;
    m_spin->setRange(100, 2000);
    m_spin->setIncrement(1);
    m_spin->setValue(750);
    m_other = new QLineEdit;
    layout->addWidget(m_spin);
    layout->addWidget(m_other);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_spin->setFocus();
    QVERIFY(m_spin->lineEdit()->hasFocus());
}

void SpinEditTest::cleanup()
{
    m_window.reset();
}

void SpinEditTest::valueReadFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("in range") << "750" << 750;
    QTest::newRow("above, as typed") << "5000" << 5000;
    QTest::newRow("below, as typed") << "20" << 20;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus sign") << "+900" << 900;
    QTest::newRow("empty") << "" << 100;
    QTest::newRow("sign alone") << "-" << 100;
    QTest::newRow("decimal") << "750.5" << 100;
    QTest::newRow("beyond 32 bits") << "99999999999" << 100;
}

void SpinEditTest::valueReadFromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    m_spin->lineEdit()->setText(text);
    QCOMPARE(m_spin->value(), value);
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::focusLossBringsNumberIntoRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("above") << "5000"
                           << "2000";
    QTest::newRow("below") << "50"
                           << "100";
    QTest::newRow("negative") << "-7"
                              << "100";
    QTest::newRow("in range") << "1234"
                              << "1234";
    QTest::newRow("no number stays") << "12-3"
                                     << "12-3";
    QTest::newRow("empty stays") << ""
                                 << "";
}

void SpinEditTest::focusLossBringsNumberIntoRange()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    m_spin->lineEdit()->selectAll();
    QTest::keyClick(m_spin->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(m_spin->lineEdit(), typed);
    QCOMPARE(m_spin->text(), typed);

    QTest::keyClick(m_spin->lineEdit(), Qt::Key_Tab);
    QVERIFY(m_other->hasFocus());
    QCOMPARE(m_spin->text(), after);
}

void SpinEditTest::typedKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    const QString point = QLocale().decimalPoint();
    QTest::newRow("digits") << "0123456789"
                            << "0123456789";
    QTest::newRow("signs") << "+-"
                           << "+-";
    QTest::newRow("decimal separator") << point << point;
    QTest::newRow("letters refused") << "a1b2Z"
                                     << "12";
    QTest::newRow("other marks refused") << "1 /*e#"
                                         << "1";
}

void SpinEditTest::typedKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    m_spin->lineEdit()->clear();
    QTest::keyClicks(m_spin->lineEdit(), keys);
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::enterIsRefused()
{
    // Control keys other than Enter work: Backspace deletes, Ctrl+A selects all.
    m_spin->lineEdit()->end(false);
    QTest::keyClick(m_spin->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(m_spin->text(), QStringLiteral("75"));
    QTest::keyClick(m_spin->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_spin->lineEdit()->selectedText(), QStringLiteral("75"));

    bool returnPressed = false;
    connect(m_spin->lineEdit(), &QLineEdit::returnPressed, this, [&] { returnPressed = true; });
    QTest::keyClick(m_spin->lineEdit(), Qt::Key_Return);
    QTest::keyClick(m_spin->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!returnPressed);
    QCOMPARE(m_spin->text(), QStringLiteral("75"));
}

void SpinEditTest::stepsKeepWithinRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");

    QTest::newRow("up") << "750" << int(Qt::Key_Up) << "751";
    QTest::newRow("down") << "750" << int(Qt::Key_Down) << "749";
    QTest::newRow("up at the top") << "2000" << int(Qt::Key_Up) << "2000";
    QTest::newRow("down at the bottom") << "100" << int(Qt::Key_Down) << "100";
    QTest::newRow("up from a typed 5000") << "5000" << int(Qt::Key_Up) << "2000";
    QTest::newRow("down from a typed 5000") << "5000" << int(Qt::Key_Down) << "2000";
    QTest::newRow("up from no number") << "abc" << int(Qt::Key_Up) << "101";
    QTest::newRow("up from the int limit") << "2147483647" << int(Qt::Key_Up) << "2000";
}

void SpinEditTest::stepsKeepWithinRange()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, after);
    m_spin->lineEdit()->setText(text);
    QTest::keyClick(m_spin->lineEdit(), Qt::Key(key));
    QCOMPARE(m_spin->text(), after);
}

void SpinEditTest::arrowButtonsStepAndRepeat()
{
    for (QToolButton *button : {m_spin->upButton(), m_spin->downButton()}) {
        QVERIFY(button->isVisible());
        QVERIFY(button->autoRepeat());
        QCOMPARE(button->autoRepeatDelay(), 400);
        QCOMPARE(button->autoRepeatInterval(), 100);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // Inside the field, at its right end.
        QVERIFY(m_spin->rect().contains(button->mapTo(m_spin, button->rect().bottomRight())));
        QVERIFY(button->mapTo(m_spin, QPoint(0, 0)).x() > m_spin->width() / 2);
    }
    QTest::mouseClick(m_spin->upButton(), Qt::LeftButton);
    QTest::mouseClick(m_spin->upButton(), Qt::LeftButton);
    QCOMPARE(m_spin->value(), 752);
    QTest::mouseClick(m_spin->downButton(), Qt::LeftButton);
    QCOMPARE(m_spin->value(), 751);
}

void SpinEditTest::setValueClampsAndShows_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in range") << 1000 << "1000";
    QTest::newRow("above") << 2001 << "2000";
    QTest::newRow("below") << 99 << "100";
    QTest::newRow("negative") << -750 << "100";
}

void SpinEditTest::setValueClampsAndShows()
{
    QFETCH(int, value);
    QFETCH(QString, shown);
    m_spin->setValue(value);
    QCOMPARE(m_spin->text(), shown);
    QCOMPARE(m_spin->value(), shown.toInt());
}

QTEST_MAIN(SpinEditTest)
#include "spinedit_test.moc"
