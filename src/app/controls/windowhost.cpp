#include "app/controls/windowhost.h"

#include "app/controls/heardscreen.h"
#include "app/controls/mainwindowui.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/busylamp.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/trackbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace keyloft::app {

WindowHost::WindowHost(QWidget &window, const MainWindowUi &ui, HeardScreen &screen)
    : m_window(window), m_ui(ui), m_screen(screen), m_memo(std::make_unique<MemoAdapter>(*ui.Memo))
{
    const auto mirror = [&window](QAction *action, std::atomic<bool> &mark) {
        mark = action->isChecked();
        QObject::connect(action, &QAction::toggled, &window, [&mark](bool on) { mark = on; });
    };
    mirror(ui.mnuLowerCase, m_lowerCase);
    mirror(ui.mnuPunct, m_punctuation);
    mirror(ui.mnuScan, m_accented);
    QObject::connect(ui.Memo->document(), &QTextDocument::contentsChanged, &window, [this] {
        if (m_textShared)
            copySharedText();
    });
}

WindowHost::~WindowHost() = default;

// --- What the keying reads ---

int WindowHost::speedPosition() const
{
    return m_ui.SpeedT->value();
}

int WindowHost::pitchHz() const
{
    return m_ui.spFreq->value();
}

int WindowHost::spacingFactor() const
{
    return m_ui.tbDelay->value();
}

void WindowHost::processEvents()
{
    QCoreApplication::processEvents();
}

// --- What the runs see ---

void WindowHost::writeAsEdit(const QString &text, bool append)
{
    m_memo->writeAsEdit(text, append);
}

QString WindowHost::text() const
{
    return m_memo->text();
}

int WindowHost::textLength() const
{
    const std::lock_guard lock(m_sharedMutex);
    return m_textShared ? static_cast<int>(m_sharedText.size()) : m_memo->length();
}

QChar WindowHost::characterAt(int pos) const
{
    const std::lock_guard lock(m_sharedMutex);
    return m_textShared ? m_sharedText.at(pos) : m_memo->characterAt(pos);
}

void WindowHost::shareText(bool shared)
{
    if (shared) {
        copySharedText();
        return;
    }
    const std::lock_guard lock(m_sharedMutex);
    m_textShared = false;
    m_sharedText.clear();
}

// A whole copy at every edit: reading one character from the keying's thread must not
// touch the editor, which only the window thread may.
void WindowHost::copySharedText()
{
    QString text = m_memo->text();
    const std::lock_guard lock(m_sharedMutex);
    m_sharedText.swap(text);
    m_textShared = true;
}

// What a run writes is painted when it is heard.
void WindowHost::appendText(const QString &tail)
{
    m_memo->appendText(tail);
    m_screen.appended(static_cast<int>(MemoAdapter::fromCrLf(tail).size()));
}

int WindowHost::selStart() const
{
    return m_memo->selStart();
}

void WindowHost::setSelStart(int pos)
{
    m_memo->setSelStart(pos);
}

void WindowHost::setSelLength(int length)
{
    m_memo->setSelLength(length);
    // The character being sent is highlighted when it is heard, not before.
    m_screen.selected();
}

void WindowHost::focusTextArea()
{
    m_ui.Memo->setFocus(Qt::OtherFocusReason);
}

void WindowHost::setBusyLamp(bool busy)
{
    const QColor color = busy ? kLampBusy : kLampIdle;
    m_ui.Shape1->setColor(color);
    m_screen.lightLamp(color);
}

void WindowHost::setSendPanelEnabled(bool enabled)
{
    m_sendPanelWanted = enabled;
    m_ui.Panel2->setEnabled(enabled && !m_sendPanelHeld);
}

void WindowHost::holdSendPanel(bool held)
{
    m_sendPanelHeld = held;
    m_ui.Panel2->setEnabled(m_sendPanelWanted && !held);
}

// Disabling the menu alone would leave its items' shortcuts working.
void WindowHost::setFileMenuEnabled(bool enabled)
{
    m_ui.File1->menuAction()->setEnabled(enabled);
    for (QAction *action : m_ui.File1->actions())
        action->setEnabled(enabled);
}

void WindowHost::closeWindow()
{
    m_window.close();
}

bool WindowHost::lowerCaseChecked() const
{
    return m_lowerCase;
}

bool WindowHost::punctuationChecked() const
{
    return m_punctuation;
}

bool WindowHost::accentedChecked() const
{
    return m_accented;
}

} // namespace keyloft::app
