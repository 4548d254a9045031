#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Works the modal windows that a command opens, one step each in the order given, and
// records what each window was. It lives on the test's stack: no step outlives it.
//
// Steps: for a confirmation box "Yes", "No", "Cancel", "Enter", "Escape" or "Close"
// (its close button); for a file dialog the full path to choose, or "cancel"; for an
// error box "ok". A window beyond the steps is recorded and closed, so a test never
// hangs on one.
//
// Recorded: "Confirm: <question>", the file dialog's object name, "Error: <message>",
// "Unexpected: ..." for a window beyond the steps, "Still open: ..." when a window
// stayed open after its step.
class ModalScript final
{
public:
    explicit ModalScript(QStringList steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    // What each modal window was, in order.
    const QStringList &seen() const { return m_seen; }
    // Called with each modal window before its step is taken.
    std::function<void(QWidget *)> onShown;

private:
    static QString describe(QWidget *modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->icon() == QMessageBox::Critical)
                return QStringLiteral("Error: ") + box->text();
            return box->windowTitle() + QStringLiteral(": ") + box->text();
        }
        return modal->objectName();
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == m_last) {
            m_seen.append(QStringLiteral("Still open: ") + describe(modal));
            modal->close();
            return;
        }
        m_last = modal;
        if (onShown)
            onShown(modal);
        if (m_next >= m_steps.size()) {
            m_seen.append(QStringLiteral("Unexpected: ") + describe(modal));
            modal->close();
            return;
        }
        m_seen.append(describe(modal));
        act(modal, m_steps.at(m_next++));
        // A window that is shown again later (the file dialogs are kept) is new then.
        if (!modal->isVisible())
            m_last = nullptr;
    }

    static void act(QWidget *modal, const QString &step)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (step == QLatin1String("Yes"))
                box->button(QMessageBox::Yes)->click();
            else if (step == QLatin1String("No"))
                box->button(QMessageBox::No)->click();
            else if (step == QLatin1String("Cancel"))
                box->button(QMessageBox::Cancel)->click();
            else if (step == QLatin1String("Enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (step == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (step == QLatin1String("ok"))
                box->accept();
            else
                box->close();
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (step == QLatin1String("cancel")) {
                dialog->reject();
            } else {
                // As a user types a full path into the name box: no item stays
                // selected in the lists, whose selection would win over the typed name.
                for (auto *view : dialog->findChildren<QAbstractItemView *>()) {
                    if (view->selectionModel())
                        view->selectionModel()->clearSelection();
                }
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(step);
                // QFileDialog's accept() checks the name, as its OK button does.
                static_cast<QDialog *>(dialog)->accept();
            }
            return;
        }
        modal->close();
    }

    QStringList m_steps;
    qsizetype m_next = 0;
    QStringList m_seen;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
