#pragma once

#include <QDialog>

class QCloseEvent;

namespace keyloft::app {

class CopyRound;

// A window whose round sounds a text for the learner to copy (the course's, Blind
// Copy's). Escape and closing go through the round first: Escape stops what sounds or
// checks a copy that awaits its end before it closes anything, and a close waits for
// the round to check what was sent.
class CopyRoundWindow : public QDialog
{
    Q_OBJECT

public:
    bool isPlaying() const;
    // The text has sounded to its end, and the check waits for the copy's last
    // characters: Enter, Escape, Stop or the quiet time end the wait.
    bool isAwaitingCopy() const;

protected:
    explicit CopyRoundWindow(QWidget *parent) : QDialog(parent) {}
    // Once, in the constructor of the window, whose child the round is.
    void setRound(CopyRound *round) { m_round = round; }
    CopyRound &round() const { return *m_round; }

    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    CopyRound *m_round = nullptr;
};

} // namespace keyloft::app
