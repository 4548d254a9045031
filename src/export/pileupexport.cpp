/*
 * Runs a pileup that nobody answers and writes it out as a sound file with a tab-separated table
 * of its callers. The whole exchange is worked out before a sample is rendered, so the length is
 * known from the start. The same list of transmissions feeds both the sound and the table, which
 * keeps the two in agreement. Settings, conditions, path and format are checked before the writer
 * opens, and the table is saved only after the sound is committed.
 */
#include "pileupexport.h"

#include "practice/pileup/pileup.h"
#include "practice/pileup/pileupsound.h"
#include "shell/textfile.h"
#include "soundfilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

namespace keyloft::exporting {

namespace {

// After the last call the file runs on for a second over this.
constexpr int kTailDivisor = 2;

ExportResult pileupFailure(const QString &error)
{
    return {ExportResult::Outcome::Failed, error, 0};
}

// Gives the message for the first value out of range, in the order listed, or an empty text when
// all are within. The highest speed is measured against the chosen lowest one, so 25 to 20 is
// refused; the lowest speed stands earlier in the list, so a bad one is reported first.
QString settingsError(const practice::PileupSettings &settings)
{
    using S = practice::PileupSettings;
    const auto outside = [](const char *what, int value, int min, int max) {
        if (value >= min && value <= max)
            return QString();
        return QStringLiteral("The %1 must be from %2 to %3, not %4")
            .arg(QLatin1StringView(what))
            .arg(min)
            .arg(max)
            .arg(value);
    };
    for (const QString &error :
         {outside("number of callers", settings.callers, S::kMinCallers, S::kMaxCallers),
          outside("callers' lowest speed", settings.minWpm, S::kMinWpm, S::kMaxWpm),
          outside("callers' highest speed", settings.maxWpm, settings.minWpm, S::kMaxWpm),
          outside("callers' spread", settings.maxOffsetHz, S::kMinOffsetHz, S::kMaxOffsetHz),
          outside("tone", settings.pitchHz, ExportOptions::kMinPitch, ExportOptions::kMaxPitch),
          outside("sample rate", settings.sampleRate, kMinSampleRate, kMaxSampleRate)}) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// Two decimals: 66150 samples at a rate of 44100 give 1.50.
QString seconds(std::int64_t samples, int rate)
{
    return QString::number(static_cast<double>(samples) / rate, 'f', 2);
}

} // namespace

QString pileupTextPath(const QString &soundPath)
{
    const QFileInfo sound(soundPath);
    // Only the last suffix is replaced: cq.night.ogg gives cq.night.txt.
    return sound.dir().filePath(sound.completeBaseName() + QStringLiteral(".txt"));
}

void playUnanswered(practice::Pileup &pileup)
{
    // The CQ has to be on the time line before the calls are taken, since the callers come in
    // after it.
    pileup.callCq(0);
    // With nobody answered, every caller's calls are known at once.
    pileup.take(std::numeric_limits<std::int64_t>::max());
}

QString callerText(const practice::Pileup &pileup)
{
    const int rate = pileup.settings().sampleRate;
    const auto &callers = pileup.callers();
    // -1 marks a caller not met yet; 0 could not, being a valid start.
    std::vector<std::int64_t> first(callers.size(), -1);
    std::vector<int> calls(callers.size(), 0);
    std::vector<int> order;
    for (const practice::PileupTransmission &sending : pileup.sent()) {
        // A negative caller is no index into the callers: such a sending gets no row, and the cast
        // below would turn it into a huge index.
        if (sending.caller < 0)
            continue;
        const auto i = static_cast<std::size_t>(sending.caller);
        if (first[i] < 0) {
            first[i] = sending.start;
            // Each caller enters once, at its first sending, so one that never sent has no row.
            order.push_back(sending.caller);
        }
        ++calls[i];
    }
    // Callers that start on the same sample keep the order in which they were sent.
    std::stable_sort(order.begin(), order.end(), [&first](int a, int b) {
        return first[static_cast<std::size_t>(a)] < first[static_cast<std::size_t>(b)];
    });
    QStringList lines{
        QStringLiteral("callsign\tsends\toffset_hz\twpm\tlevel_db\tfirst_call_s\tcalls")};
    for (const int index : order) {
        const auto i = static_cast<std::size_t>(index);
        const practice::PileupCaller &caller = callers[i];
        lines << QStringList{caller.call,
                             caller.callText(),
                             (caller.offsetHz > 0 ? QStringLiteral("+") : QString()) +
                                 QString::number(caller.offsetHz),
                             QString::number(caller.wpm),
                             QString::number(caller.levelDb, 'f', 1),
                             seconds(first[i], rate),
                             QString::number(calls[i])}
                     .join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

ExportResult exportPileup(const PileupExportOptions &options, const QString &path,
                          const ExportProgress &progress)
{
    if (const QString error = settingsError(options.settings); !error.isEmpty())
        return pileupFailure(error);
    if (const QString error = conditionsError(options.conditions); !error.isEmpty())
        return pileupFailure(error);
    if (path == SoundFileWriter::kStandardOutput)
        return pileupFailure(QStringLiteral("A pileup's callers are written beside its sound: give "
                                            "the sound a file, not standard output"));
    ExportOptions fileOptions;
    fileOptions.sampleRate = options.settings.sampleRate;
    fileOptions.format = options.format;
    // Only the format, the sample rate and the path's suffix matter to this choice; the other file
    // options keep their defaults.
    const FormatChoice choice = chooseFormat(path, fileOptions);
    if (!choice.format)
        return pileupFailure(choice.error);

    practice::PileupSettings settings = options.settings;
    settings.activityPercent = practice::PileupSettings::kMaxActivity;
    practice::Pileup pileup(settings);
    playUnanswered(pileup);
    // Built from the same changed settings as the pileup, so the sample positions of both count at
    // one rate.
    practice::PileupSound sound(settings, options.conditions);
    for (const practice::PileupTransmission &sending : pileup.sent())
        sound.place(sending);
    // At a rate of 44100 this adds 22050 samples of tail.
    const std::int64_t total = pileup.lastEnd() + settings.sampleRate / kTailDivisor;

    SoundFileWriter writer(path, *choice.format, settings.sampleRate);
    if (!writer.open())
        return pileupFailure(writer.error());
    std::vector<std::int16_t> piece(static_cast<std::size_t>(settings.sampleRate));
    while (sound.position() < total) {
        // The last piece may be shorter: a total of 20000 at a rate of 8000 goes out as 8000, 8000
        // and 4000. The buffer holds one second, so a piece must never be longer.
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(total - sound.position(), settings.sampleRate));
        sound.render(piece.data(), count);
        if (!writer.write(piece.data(), count))
            return pileupFailure(writer.error());
        // Asked after the last piece too, so a cancel still counts until the commit below.
        if (progress && !progress({sound.position(), total})) {
            writer.discard();
            return {ExportResult::Outcome::Cancelled, {}, 0};
        }
    }
    if (!writer.commit())
        return pileupFailure(writer.error());
    const shell::TextSaveResult saved =
        shell::saveTextFile(pileupTextPath(path), callerText(pileup), shell::TextEncoding::Latin1);
    if (!saved.ok()) {
        QFile::remove(path);
        return pileupFailure(saved.error);
    }
    return {ExportResult::Outcome::Written, {}, total};
}

} // namespace keyloft::exporting
