#include "app/nosoundnotice.h"

#include <QMessageBox>

namespace keyloft::app {

void NoSoundNotice::soundLost(const QString &reason)
{
    tell(tr("No sound"),
         tr("Keyloft cannot play sound: %1.\n\nMorse goes on silently, with the same timing. "
            "Keyloft plays again as soon as the sound server is back.")
             .arg(reason),
         true);
}

// A message closed while sound was off opens again: the user was told that sound had
// gone, and is told that it is back.
void NoSoundNotice::soundBack()
{
    tell(tr("Sound is back"), tr("Keyloft plays sound again."), false);
}

void NoSoundNotice::tell(const QString &title, const QString &text, bool warning)
{
    if (!m_box) {
        m_box = new QMessageBox(m_window);
        m_box->setObjectName(QStringLiteral("noSoundNotice"));
        m_box->setStandardButtons(QMessageBox::Ok);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        // Not modal: a run goes on sending, and the window takes input, while it is up;
        // nor does it take the keyboard from a user who is copying into the window.
        m_box->setWindowModality(Qt::NonModal);
        m_box->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    m_box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    m_box->setWindowTitle(title);
    m_box->setText(text);
    m_box->show();
}

} // namespace keyloft::app
