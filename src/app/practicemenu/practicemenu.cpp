#include "app/practicemenu/practicemenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace keyloft::app {

namespace {

QAction *makeAction(const QString &name, const QString &caption, const QKeySequence &shortcut,
                    QMenu *menu)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

PracticeMenu::PracticeMenu(QMainWindow *window, QMenu *before)
{
    menu = new QMenu(tr("&Practice"), window);
    menu->setObjectName(QStringLiteral("mnuPractice"));
    window->menuBar()->insertMenu(before->menuAction(), menu);
    // Ctrl with a letter of the item's name, clear of the window's Ctrl+N and Ctrl+O and of
    // the keys the text area and the tone field use themselves (Ctrl+A, C, V, X, Z, Y).
    // A beginner's path first: the course, the drill, text to copy and the band to hear
    // it through; then checking copies of the runs and what the checks say.
    course = makeAction(QStringLiteral("mnuCourse"), tr("C&ourse..."),
                        QKeySequence(Qt::CTRL | Qt::Key_R), menu);
    drill = makeAction(QStringLiteral("mnuCharacterDrill"), tr("Character &Drill..."),
                       QKeySequence(Qt::CTRL | Qt::Key_I), menu);
    practiceText = makeAction(QStringLiteral("mnuPracticeText"), tr("Practice &Text..."),
                              QKeySequence(Qt::CTRL | Qt::Key_M), menu);
    blindCopy = makeAction(QStringLiteral("mnuBlindCopy"), tr("B&lind Copy..."),
                           QKeySequence(Qt::CTRL | Qt::Key_L), menu);
    callsignRace = makeAction(QStringLiteral("mnuCallsignRace"), tr("Callsign &Race..."),
                              QKeySequence(Qt::CTRL | Qt::Key_G), menu);
    pileup = makeAction(QStringLiteral("mnuPileup"), tr("&Pileup..."), QKeySequence(), menu);
    bandConditions = makeAction(QStringLiteral("mnuBandConditions"), tr("&Band Conditions..."),
                                QKeySequence(Qt::CTRL | Qt::Key_B), menu);
    menu->addSeparator();
    checkCopy = makeAction(QStringLiteral("mnuCheckCopy"), tr("&Check Copy..."),
                           QKeySequence(Qt::CTRL | Qt::Key_K), menu);
    statistics = makeAction(QStringLiteral("mnuStatistics"), tr("&Statistics..."),
                            QKeySequence(Qt::CTRL | Qt::Key_T), menu);
    adaptive = makeAction(QStringLiteral("mnuAdaptive"), tr("&Adaptive Practice"),
                          QKeySequence(Qt::CTRL | Qt::Key_D), menu);
    adaptive->setCheckable(true);
    menu->addSeparator();
    exportSound = makeAction(QStringLiteral("mnuExportSound"), tr("&Export Sound..."),
                             QKeySequence(Qt::CTRL | Qt::Key_E), menu);
    menu->addSeparator();
    guide = makeAction(QStringLiteral("mnuPracticeGuide"), tr("&Guide..."), QKeySequence(), menu);
}

} // namespace keyloft::app
