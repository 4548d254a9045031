#pragma once

#include "practice/runhost.h"

#include <QStringList>
#include <algorithm>
#include <functional>

// The main window as a run sees it, as plain fields. Selections behave like the
// text area's: clamped to the text.
struct FakeHost final : keyloft::practice::RunHost
{
    QString textArea;
    int caret = 0;     // SelStart
    int selection = 0; // SelLength
    bool busyLamp = false;
    bool sendPanel = true;
    bool fileMenu = true;
    bool lowerCase = false;
    bool punctuation = false;
    bool accented = false;

    // One entry per setSelLength: the selection start, prefixed "f" when the text
    // area had taken the focus since the previous one (e.g. "f0 f1" or "6 7").
    QStringList selections;
    bool focusedSinceSelection = false;

    // What the window's close command does; set by the test rig.
    std::function<void()> onClose;

    QString text() const override { return textArea; }
    int textLength() const override { return static_cast<int>(textArea.size()); }
    QChar characterAt(int pos) const override { return textArea.at(pos); }
    // As the text area does: a caret at the end stays at the end.
    void appendText(const QString &tail) override
    {
        const bool atEnd = caret == static_cast<int>(textArea.size());
        textArea += tail;
        if (atEnd)
            caret = static_cast<int>(textArea.size());
    }
    int selStart() const override { return caret; }
    void setSelStart(int pos) override
    {
        caret = std::clamp(pos, 0, static_cast<int>(textArea.size()));
        selection = 0;
    }
    void setSelLength(int length) override
    {
        selection = std::clamp(length, 0, static_cast<int>(textArea.size()) - caret);
        selections << (focusedSinceSelection ? QStringLiteral("f") : QString()) +
                          QString::number(caret);
        focusedSinceSelection = false;
    }
    void focusTextArea() override { focusedSinceSelection = true; }

    void setBusyLamp(bool busy) override { busyLamp = busy; }
    void setSendPanelEnabled(bool enabled) override { sendPanel = enabled; }
    void setFileMenuEnabled(bool enabled) override { fileMenu = enabled; }
    void closeWindow() override
    {
        if (onClose)
            onClose();
    }

    bool lowerCaseChecked() const override { return lowerCase; }
    bool punctuationChecked() const override { return punctuation; }
    bool accentedChecked() const override { return accented; }

    // Lamp, send panel and File menu as one word: "idle", or e.g. "busy panel-off file-off".
    QString state() const
    {
        if (!busyLamp && sendPanel && fileMenu)
            return QStringLiteral("idle");
        QStringList parts{busyLamp ? QStringLiteral("busy") : QStringLiteral("red")};
        if (!sendPanel)
            parts << QStringLiteral("panel-off");
        if (!fileMenu)
            parts << QStringLiteral("file-off");
        return parts.join(QLatin1Char(' '));
    }
};
