#include "app/nosoundnotice.h"

#include <QMessageBox>

namespace keyloft::app {

void NoSoundNotice::show(const QString &reason)
{
    if (m_shown)
        return;
    m_shown = true;
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("No sound"),
                                QObject::tr("Keyloft cannot play sound: %1.\n\nMorse goes on "
                                            "silently, with the same timing.")
                                    .arg(reason),
                                QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("noSoundNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: a run goes on sending, and the window takes input, while it is up.
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace keyloft::app
