#pragma once

#include "keying/virtualclock.h"
#include "keyingtimeline.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <optional>
#include <vector>

namespace keyloft::audio::test {

// parec recording the monitor of the null sink "keyloft" into a 48 kHz mono WAV
// file; stopped however the test ends.
class MonitorRecording
{
public:
    explicit MonitorRecording(QString path);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording &) = delete;
    MonitorRecording &operator=(const MonitorRecording &) = delete;

    // Starts recording and returns once samples reach the file.
    bool start();
    // Stops recording; the WAV file is complete afterwards.
    void stop();

private:
    QString m_path;
    QProcess m_parec;
};

// Runs a program to its end; returns its standard output, or nothing on failure.
std::optional<QByteArray> runTool(const QString &program, const QStringList &args);

// What a recording of sent Morse shows, against the sender's own time line.
struct RecordingAnalysis
{
    QString error;         // set when the recording could not be read or decoded
    TimingMatch timing;    // every tone and gap, edges at half amplitude
    double offPitchDb = 0; // energy more than 250 Hz from the pitch, against the tone
    QByteArray decoded;    // what multimon-ng's MORSE_CW demodulator reads, simplified
};

// Reads the WAV file at wavPath (48 kHz mono) and measures it against the tones and
// silences of sent, at pitchHz; scratch files go into workDir.
RecordingAnalysis analyseRecording(const QString &wavPath,
                                   const std::vector<keying::KeyingEvent> &sent, int pitchHz,
                                   const QString &workDir);

// The tools the recording and its analysis need, missing from the PATH.
QStringList missingTools();

} // namespace keyloft::audio::test
