#include "app/practicemenu/practicemenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace keyloft::app {

namespace {

QAction *makeAction(const QString &name, const QString &caption, QMenu *menu)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

PracticeMenu::PracticeMenu(QMainWindow *window, QMenu *before)
{
    menu = new QMenu(tr("&Practice"), window);
    menu->setObjectName(QStringLiteral("mnuPractice"));
    window->menuBar()->insertMenu(before->menuAction(), menu);
    checkCopy = makeAction(QStringLiteral("mnuCheckCopy"), tr("&Check Copy..."), menu);
    statistics = makeAction(QStringLiteral("mnuStatistics"), tr("&Statistics..."), menu);
    adaptive = makeAction(QStringLiteral("mnuAdaptive"), tr("&Adaptive Practice"), menu);
    adaptive->setCheckable(true);
    menu->addSeparator();
    course = makeAction(QStringLiteral("mnuCourse"), tr("C&ourse..."), menu);
    menu->addSeparator();
    exportSound = makeAction(QStringLiteral("mnuExportSound"), tr("&Export Sound..."), menu);
}

} // namespace keyloft::app
