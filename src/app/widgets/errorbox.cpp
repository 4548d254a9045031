#include "app/widgets/errorbox.h"

#include "shell/apptitle.h"
#include "shell/usererror.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <exception>

namespace keyloft::app {

void showErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, shell::applicationTitle(QCoreApplication::applicationFilePath()),
                          shell::errorBoxText(message));
}

void runGuarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const shell::UserError &error) {
        showErrorBox(parent, error.message());
    } catch (const std::exception &error) {
        showErrorBox(parent, QString::fromUtf8(error.what()));
    } catch (...) {
        showErrorBox(parent, QCoreApplication::translate("keyloft::app::ErrorBox",
                                                         "An unknown error occurred"));
    }
}

} // namespace keyloft::app
