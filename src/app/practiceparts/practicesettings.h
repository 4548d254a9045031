#pragma once

#include "app/practiceparts/bandsettings.h"
#include "export/soundformat.h"
#include "practice/courselesson.h"
#include "practice/courseorder.h"
#include "practice/headcopy.h"
#include "practice/material/material.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <optional>

namespace keyloft::app {

// [Course]: the order chosen and the learner's own, the lesson reached, how a lesson
// sounds, and how long the check waits for the last of the copy. The tone is kept only
// once chosen here; until then it follows the main window's.
struct CourseSettings
{
    practice::CourseOrder::Kind orderKind = practice::CourseOrder::Kind::Lcwo;
    QString ownOrder;
    int lesson = 1;
    int minutes = 2;
    bool randomGroupLengths = false;
    int characterWpm = 20;
    int effectiveWpm = 10;
    std::optional<int> pitchHz;
    // After the lesson's last character: seconds with no key in the copy box before the
    // copy is checked (Enter checks it at once), kMinQuietSeconds to kMaxQuietSeconds.
    int quietSeconds = 3;

    static constexpr int kMinQuietSeconds = 1;
    static constexpr int kMaxQuietSeconds = 30;
};

// The lesson the settings have reached, of the order they choose (the built-in one
// when the learner's own cannot be used), brought into its range.
practice::CourseLesson currentLesson(const CourseSettings &settings);

// [Drill]: the character drill's own settings; its speed and tone are the course's.
struct DrillSettings
{
    bool wholeOrder = false; // else the characters of the course's lesson
    int length = 50;
    int timeLimitMs = 1500;
    int stepUpWpm = 1;
    int stepDownWpm = 1;
};

// [PracticeText]: the material the Practice Text window writes, which Blind Copy
// sounds too.
struct PracticeTextSettings
{
    // Seeds are 0 to this: six digits, easy to note down beside a text.
    static constexpr std::uint32_t kMaxSeed = 999999;

    practice::MaterialKind kind = practice::MaterialKind::Words;
    int amount = 50;
    int wordListSize = 100;
    bool lessonOnly = false;
    practice::ContestExchange::Style contestStyle = practice::ContestExchange::Style::Serial;
    // The learner's own list of callsigns; empty for none.
    QString ownCallsignsPath;
    std::uint32_t seed = 1;
    bool append = false;
};

// [BlindCopy]: how Blind Copy sounds the material. The tone is kept only once chosen
// here; until then it follows the main window's.
struct BlindCopySettings
{
    int characterWpm = 20;
    // At most the character speed.
    int effectiveWpm = 10;
    std::optional<int> pitchHz;
    // After the last character: seconds with no key in the copy box before the copy
    // is checked (Enter checks it at once), as in the course.
    int quietSeconds = 3;
};

// [Race]: the callsign race's own settings; its tone is the course's.
struct RaceSettings
{
    static constexpr int kMinCallsigns = 5;
    static constexpr int kMaxCallsigns = 500;

    int callsigns = 50;
    int startWpm = 20;
    int stepUpWpm = 1;
    int stepDownWpm = 2;
    // Drawn from the learner's own list (ownCallsignsPath) rather than built.
    bool ownList = false;
    QString ownCallsignsPath;
};

// [Voice]: what the voice says in each Practice window, all off by default, and how:
// when a word is spoken after its last tone, and whether through the band.
struct VoiceSettings
{
    // Course: each group spoken after it (head copy), and the verdict said.
    bool courseHeadCopy = false;
    bool courseVerdict = false;
    // Practice Text: each word of its material spoken after it in the Text run.
    bool practiceTextHeadCopy = false;
    // Character Drill: the character said after its answer (or the time limit), and
    // whether the answer was right.
    bool drillCharacter = false;
    bool drillRightWrong = false;
    // Check Copy: the score said.
    bool checkScore = false;
    int delayMs = practice::HeadCopy{}.delayMs;
    bool throughBand = false;

    // Head copy in this style, with the delay and band chosen.
    practice::HeadCopy headCopy(practice::SpokenStyle style) const
    {
        return {delayMs, throughBand, style};
    }
};

// [Pileup]: the pileup's callers and how long it lasts. The tone is the main window's.
struct PileupWindowSettings
{
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 60;
    static constexpr std::uint32_t kMaxSeed = 999999;

    int callers = 4;
    int minWpm = 18;
    int maxWpm = 30; // at least minWpm
    int activityPercent = 60;
    std::uint32_t seed = 1;
    int minutes = 5;
    QString ownCall;
};

// The Practice menu's settings file, practice.ini in the tools' data folder; the main
// settings file is not touched. Each group is read and written whole, every key of it
// by one rule: a value missing takes the default its group's struct has, and one that
// cannot be read or is out of range takes the default or is brought into the range.
// Opened for the time it is used, as QSettings is; written when it goes.
class PracticeSettings
{
public:
    explicit PracticeSettings(const QString &path);

    CourseSettings course() const;
    void setCourse(const CourseSettings &settings);
    DrillSettings drill() const;
    void setDrill(const DrillSettings &settings);
    PracticeTextSettings practiceText() const;
    void setPracticeText(const PracticeTextSettings &settings);
    BlindCopySettings blindCopy() const;
    void setBlindCopy(const BlindCopySettings &settings);
    RaceSettings race() const;
    void setRace(const RaceSettings &settings);
    VoiceSettings voice() const;
    void setVoice(const VoiceSettings &settings);
    PileupWindowSettings pileup() const;
    void setPileup(const PileupWindowSettings &settings);
    // [BandConditions]; everything off when the file holds none.
    BandSettings band() const;
    void setBand(const BandSettings &settings);

    // [Practice] Adaptive: whether runs are drawn by the weights of the recent checks.
    bool isAdaptive() const;
    void setAdaptive(bool on);

    // [Export]: the folder of the last export, and its kind of file (kept by its
    // suffix); none for a suffix of no kind.
    QString exportFolder() const;
    std::optional<exporting::SoundFormat> exportFormat() const;
    void setExport(const QString &folder, exporting::SoundFormat format);

    // [window] Geometry: where a window of the menu was left, as QWidget::saveGeometry()
    // gives it; empty when it was never kept.
    QByteArray windowGeometry(const QString &window) const;
    void setWindowGeometry(const QString &window, const QByteArray &geometry);

private:
    QSettings m_file;
};

} // namespace keyloft::app
