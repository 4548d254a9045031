#pragma once

#include "app/practiceparts/practicesettings.h"
#include "keying/bandconditions.h"
#include "practice/pileup/pileuplog.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace keyloft::keying {
class SourcePlayer;
}

namespace keyloft::practice {
class LivePileup;
}

namespace keyloft::app {

// Practice > Pileup...: several stations call the learner at once, and the learner
// works them one by one. CQ (F1) starts the pileup and calls CQ again; the entry line
// takes a callsign heard (Enter answers it), then the exchange copied (Enter logs the
// QSO; Shift+Enter sends what is typed as a callsign again, to correct it). At the set
// time, or with Escape, the log is checked against what was sent. The pileup sounds
// live on the player's stream, and every action is placed at the sample heard then.
// Its settings are kept in [Pileup]; the tone is the main window's. While it sounds
// (soundingChanged) the Practice menu keeps the other sounds from starting, and keeps
// it from starting while another is under way (setStartBlocked).
class PileupWindow final : public QDialog
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file. pitchHz: the main window's tone.
    // player: where the pileup sounds.
    PileupWindow(QString settingsPath, int pitchHz, keying::SourcePlayer &player,
                 QWidget *parent = nullptr);
    ~PileupWindow() override;

    // While why is not empty, CQ does nothing but say why (another sound is under way).
    void setStartBlocked(const QString &why) { m_startBlocked = why; }
    // The band the callers are heard through, from the next pileup on; its summary
    // for the window's line (empty hides it).
    void setBand(const keying::BandConditions &conditions, const QString &summary);

    // CQ: starts a pileup when none is under way.
    void callCq();
    // Enter in the entry line: the callsign answered or the exchange logged.
    // asCallsign: send the text as a callsign whatever is expected (a correction).
    void enter(bool asCallsign = false);
    // Escape, or the set time: the log is checked.
    void end();
    // Follows the sound: ends at the set time, and gives the sound back once the
    // pileup's last sending has been heard. Run by a timer; for tests.
    void follow();

    bool isUnderWay() const { return m_live != nullptr && !m_result; }
    bool expectsExchange() const { return m_expectsExchange; }
    // The pileup under way or the last one; null before the first.
    const practice::LivePileup *pileup() const { return m_live.get(); }
    // The last pileup's checked log, once ended.
    const std::optional<practice::PileupResult> &result() const { return m_result; }

signals:
    // The pileup began to sound (true) or its sound has ended (false).
    void soundingChanged(bool sounding);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sample of the pileup heard now.
    std::int64_t now() const;
    void start();
    void showEntry();
    void showLog();
    void showResult();
    void releaseSound();
    void saveSettings();

    const QString m_settingsPath;
    const int m_pitchHz;
    keying::SourcePlayer &m_player;
    keying::BandConditions m_conditions;
    QSpinBox *m_callers;
    QSpinBox *m_minWpm;
    QSpinBox *m_maxWpm;
    QSpinBox *m_activity;
    QSpinBox *m_seed;
    QSpinBox *m_minutes;
    QLineEdit *m_ownCall;
    QWidget *m_settingsBox;
    QLabel *m_band;
    QPushButton *m_cq;
    QPushButton *m_end;
    QLabel *m_entryLabel;
    QLineEdit *m_entry;
    QLabel *m_status;
    QTableWidget *m_log;
    QTableWidget *m_check;
    QLabel *m_summary;
    QTimer m_follow;
    QString m_startBlocked;

    std::shared_ptr<practice::LivePileup> m_live;
    // Where the pileup's sample 0 lies on the player's time line.
    std::int64_t m_origin = 0;
    std::int64_t m_length = 0; // samples, the set time
    bool m_sounding = false;
    bool m_expectsExchange = false;
    QString m_answered;
    std::optional<practice::PileupResult> m_result;
};

} // namespace keyloft::app
