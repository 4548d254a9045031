/*
 * Both overrides ask the round first, and QDialog acts only when escape() or holdClose() returns
 * false; each method here dereferences the round, so setRound() must have run before.
 */
#include "app/practiceparts/copyroundwindow.h"

#include "app/practiceparts/copyround.h"

#include <QCloseEvent>

namespace keyloft::app {

bool CopyRoundWindow::isPlaying() const
{
    return m_round->isPlaying();
}

bool CopyRoundWindow::isAwaitingCopy() const
{
    return m_round->isAwaitingCopy();
}

void CopyRoundWindow::reject()
{
    if (!m_round->escape())
        QDialog::reject();
}

void CopyRoundWindow::closeEvent(QCloseEvent *event)
{
    if (m_round->holdClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace keyloft::app
