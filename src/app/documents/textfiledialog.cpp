#include "app/documents/textfiledialog.h"

#include <QFileDialog>

namespace keyloft::app {

TextFileDialog::TextFileDialog(Purpose purpose, const QString &objectName, QWidget *parent)
    : m_dialog(new QFileDialog(parent))
{
    m_dialog->setObjectName(objectName);
    // Qt's own chooser: desktop choosers refuse a name to open that does not exist.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite);
    m_dialog->setAcceptMode(purpose == Purpose::Save ? QFileDialog::AcceptSave
                                                     : QFileDialog::AcceptOpen);
    // Any name, also one of a file that does not exist: opening it then fails with
    // the open error, as a file that vanished would.
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setNameFilter(QStringLiteral("Text Files (*.txt)"));
    m_dialog->setDefaultSuffix(QStringLiteral("txt"));
    m_dialog->setSizeGripEnabled(true);
}

bool TextFileDialog::exec()
{
    if (!m_fileName.isEmpty())
        m_dialog->selectFile(m_fileName);
    if (m_dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = m_dialog->selectedFiles();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen.constFirst();
    return true;
}

} // namespace keyloft::app
