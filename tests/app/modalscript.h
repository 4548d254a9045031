#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <type_traits>

// Works the modal windows that a command opens, one step each in the order given, and
// records what each window was. It lives on the test's stack: no step outlives it.
//
// Steps: for a confirmation box "Yes", "No", "Cancel", "Enter", "Escape" or "Close"
// (its close button); for a file dialog the full path to choose, or "cancel"; for an
// error box "ok"; or a function given the window, for anything else. A window beyond
// the steps is recorded and closed, so a test never hangs on one. A progress window
// takes no step: it is left to close by itself.
//
// A step is taken once the window holds the focus, as a user would act on it: keys
// sent before the focus has moved into it would reach the window below. A window that
// never takes the focus is acted on after kFocusPatienceMs.
//
// Recorded: "Confirm: <question>", the file dialog's object name, "Error: <message>",
// "Unexpected: ..." for a window beyond the steps, "Still open: ..." when a window
// stayed open after its step.
class ModalScript final
{
public:
    using Act = std::function<void(QWidget *)>;
    static constexpr int kFocusPatienceMs = 5000;

    explicit ModalScript(QStringList steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(kPollMs);
    }
    // One step: act is called with the first modal window.
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F &, QWidget *>>>
    explicit ModalScript(F act) : ModalScript(QStringList{QString()})
    {
        m_act = std::move(act);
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

    static constexpr int kPollMs = 5;

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A step may wait for something itself, running the event loop: not again.
        if (!modal || m_acting)
            return;
        // A progress window is work under way, not a question: it is left to end by
        // itself, however long the machine takes. onShown sees it once.
        if (qobject_cast<QProgressDialog *>(modal)) {
            if (modal != m_progress) {
                m_progress = modal;
                if (onShown)
                    onShown(modal);
            }
            return;
        }
        const QWidget *focus = QApplication::focusWidget();
        if (modal != m_last && !(focus && focus->window() == modal) &&
            (m_waitedMs += kPollMs) < kFocusPatienceMs)
            return;
        m_waitedMs = 0;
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
        m_acting = true;
        if (m_act)
            m_act(modal);
        else
            act(modal, m_steps.at(m_next));
        m_acting = false;
        ++m_next;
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
    Act m_act;
    qsizetype m_next = 0;
    int m_waitedMs = 0;
    bool m_acting = false;
    QStringList m_seen;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_progress;
    QTimer m_timer;
};
