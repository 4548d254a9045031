#include "exportarguments.h"

#include "shell/settings.h"

#include <QCommandLineParser>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace keyloft::exporting::cli {

namespace {

using O = ExportOptions;

struct NumberOption
{
    QCommandLineOption option;
    int min;
    int max;
    int *target;
};

// A whole number within min..max, or why not.
QString readNumber(const QCommandLineParser &parser, const NumberOption &number)
{
    const QString name = number.option.names().constFirst();
    if (!parser.isSet(number.option))
        return {};
    const QString text = parser.value(number.option);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(name, text);
    if (value < number.min || value > number.max)
        return QStringLiteral("--%1 must be from %2 to %3, not %4")
            .arg(name)
            .arg(number.min)
            .arg(number.max)
            .arg(value);
    *number.target = value;
    return {};
}

// Numbers joined by slashes, exactly `count` of them (or as few as minCount), or none
// when the text is not that.
std::optional<QList<double>> readParts(const QString &text, qsizetype count, qsizetype minCount)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() < minCount || parts.size() > count)
        return std::nullopt;
    QList<double> values;
    for (const QString &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values << value;
    }
    return values;
}

QString outOfRange(const QString &what, double value, double min, double max)
{
    if (value >= min && value <= max)
        return {};
    return QStringLiteral("%1 must be from %2 to %3, not %4")
        .arg(what)
        .arg(min)
        .arg(max)
        .arg(value);
}

// The band conditions of the options that are set, or why not.
QString readConditions(const QCommandLineParser &parser, const QCommandLineOption &snr,
                       const QCommandLineOption &bandwidth, const QCommandLineOption &qsb,
                       const QCommandLineOption &qrm, const QCommandLineOption &fist,
                       const QCommandLineOption &seed, keying::BandConditions &conditions)
{
    using C = keying::BandConditions;
    QStringList errors;
    if (parser.isSet(snr)) {
        const auto value = readParts(parser.value(snr), 1, 1);
        if (!value)
            return QStringLiteral("--snr takes a number of decibels, not \"%1\"")
                .arg(parser.value(snr));
        C::Noise noise;
        noise.snrDb = value->at(0);
        errors << outOfRange(QStringLiteral("--snr"), noise.snrDb, C::Noise::kMinSnrDb,
                             C::Noise::kMaxSnrDb);
        if (parser.isSet(bandwidth)) {
            bool ok = false;
            noise.bandwidthHz = parser.value(bandwidth).toInt(&ok);
            if (!ok)
                return QStringLiteral("--bandwidth takes a whole number of hertz, not \"%1\"")
                    .arg(parser.value(bandwidth));
            errors << outOfRange(QStringLiteral("--bandwidth"), noise.bandwidthHz,
                                 C::Noise::kMinBandwidthHz, C::Noise::kMaxBandwidthHz);
        }
        conditions.noise = noise;
    } else if (parser.isSet(bandwidth)) {
        return QStringLiteral("--bandwidth needs --snr");
    }
    if (parser.isSet(qsb)) {
        const auto values = readParts(parser.value(qsb), 2, 2);
        if (!values)
            return QStringLiteral("--qsb takes DEPTH_DB/PERIOD_S, such as 10/8, not \"%1\"")
                .arg(parser.value(qsb));
        conditions.fading = C::Fading{values->at(0), values->at(1)};
        errors << outOfRange(QStringLiteral("--qsb's depth"), values->at(0), C::Fading::kMinDepthDb,
                             C::Fading::kMaxDepthDb)
               << outOfRange(QStringLiteral("--qsb's period"), values->at(1),
                             C::Fading::kMinPeriodSeconds, C::Fading::kMaxPeriodSeconds);
    }
    if (parser.isSet(qrm)) {
        const auto values = readParts(parser.value(qrm), 3, 3);
        if (!values || std::trunc(values->at(0)) != values->at(0) ||
            std::trunc(values->at(1)) != values->at(1))
            return QStringLiteral("--qrm takes OFFSET_HZ/WPM/LEVEL_DB, such as -300/18/-6, with "
                                  "whole hertz and words per minute, not \"%1\"")
                .arg(parser.value(qrm));
        errors << outOfRange(QStringLiteral("--qrm's offset (either sign)"),
                             std::abs(values->at(0)), C::Interference::kMinOffsetHz,
                             C::Interference::kMaxOffsetHz)
               << outOfRange(QStringLiteral("--qrm's speed"), values->at(1),
                             C::Interference::kMinWpm, C::Interference::kMaxWpm)
               << outOfRange(QStringLiteral("--qrm's level"), values->at(2),
                             C::Interference::kMinLevelDb, C::Interference::kMaxLevelDb);
        conditions.interference = C::Interference{static_cast<int>(values->at(0)),
                                                  static_cast<int>(values->at(1)), values->at(2)};
    }
    if (parser.isSet(fist)) {
        const auto values = readParts(parser.value(fist), 2, 1);
        if (!values)
            return QStringLiteral("--fist takes JITTER_PERCENT or JITTER_PERCENT/DASH_DOT_RATIO, "
                                  "such as 15 or 15/3.3, not \"%1\"")
                .arg(parser.value(fist));
        C::Fist hand;
        hand.jitterPercent = values->at(0);
        if (values->size() > 1)
            hand.dashDotRatio = values->at(1);
        errors << outOfRange(QStringLiteral("--fist's jitter"), hand.jitterPercent, 0,
                             C::Fist::kMaxJitterPercent)
               << outOfRange(QStringLiteral("--fist's dash-to-dot ratio"), hand.dashDotRatio,
                             C::Fist::kMinDashDotRatio, C::Fist::kMaxDashDotRatio);
        conditions.fist = hand;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        conditions.seed = parser.value(seed).toULongLong(&ok);
        if (!ok)
            return QStringLiteral("--seed takes a whole number from 0 to %1, not \"%2\"")
                .arg(std::numeric_limits<quint64>::max())
                .arg(parser.value(seed));
    } else {
        // Without a seed, each export hears the band afresh.
        conditions.seed = std::random_device{}();
    }
    for (const QString &error : errors) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

ParsedArguments refuse(const QString &why)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Refuse;
    parsed.text = why;
    return parsed;
}

} // namespace

ParsedArguments parseArguments(const QStringList &arguments)
{
    ExportRequest request;
    O &options = request.options;
    // What the window starts with when it has no settings file.
    const shell::Settings defaults;
    options.speedPosition = defaults.speed;
    options.pitchHz = defaults.freq;
    options.spacingFactor = defaults.delay;

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Writes the text of a file as Morse code into a sound file, as Keyloft's "
                       "Text run sends it. The format follows the sound file's suffix: .wav, "
                       ".flac, .ogg (Ogg Vorbis) or .mp3."));
    parser.addPositionalArgument(QStringLiteral("text"),
                                 QStringLiteral("The text file to send; - reads standard input."));
    parser.addPositionalArgument(
        QStringLiteral("sound"),
        QStringLiteral("The sound file to write; an existing one is replaced once the new one "
                       "is complete. - writes standard output as it goes (give --format): "
                       "FLAC, Ogg Vorbis or MP3 to a pipe, any format to a file."));
    const auto range = [](int min, int max, int preset) {
        return QStringLiteral(" (%1 to %2, default %3)").arg(min).arg(max).arg(preset);
    };
    const std::array<NumberOption, 5> numbers = {{
        {{QStringLiteral("speed"),
          QStringLiteral("Speed position, higher is faster") +
              range(O::kMinSpeed, O::kMaxSpeed, options.speedPosition) + '.',
          QStringLiteral("N")},
         O::kMinSpeed,
         O::kMaxSpeed,
         &options.speedPosition},
        {{QStringLiteral("tone"),
          QStringLiteral("Pitch in hertz") + range(O::kMinPitch, O::kMaxPitch, options.pitchHz) +
              '.',
          QStringLiteral("N")},
         O::kMinPitch,
         O::kMaxPitch,
         &options.pitchHz},
        {{QStringLiteral("delay"),
          QStringLiteral("Spacing factor that stretches the pauses between characters and "
                         "words") +
              range(O::kMinSpacing, O::kMaxSpacing, options.spacingFactor) + '.',
          QStringLiteral("N")},
         O::kMinSpacing,
         O::kMaxSpacing,
         &options.spacingFactor},
        {{QStringLiteral("rate"),
          QStringLiteral("Sample rate in hertz") +
              range(kMinSampleRate, kMaxSampleRate, options.sampleRate) +
              QStringLiteral("; MP3 takes 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
                             "or 48000."),
          QStringLiteral("HZ")},
         kMinSampleRate,
         kMaxSampleRate,
         &options.sampleRate},
        {{QStringLiteral("from"),
          QStringLiteral("Position of the first character sent, counted from 0 with each line "
                         "break as two characters (default 0). At or after the end, the whole "
                         "text is sent."),
          QStringLiteral("POS")},
         0,
         std::numeric_limits<int>::max(),
         &options.from},
    }};
    for (const NumberOption &number : numbers)
        parser.addOption(number.option);
    // Standard timing: its own pair, read after the window's numbers.
    int characterWpm = 0;
    int effectiveWpm = 0;
    const std::array<NumberOption, 2> standardNumbers = {{
        {{QStringLiteral("wpm"),
          QStringLiteral("Character speed in words per minute (PARIS, a dot of 1200/N ms), from "
                         "%1 to %2: sends in standard timing instead of the speed position and "
                         "spacing.")
              .arg(O::kMinWpm)
              .arg(O::kMaxWpm),
          QStringLiteral("N")},
         O::kMinWpm,
         O::kMaxWpm,
         &characterWpm},
        {{QStringLiteral("effective"),
          QStringLiteral("Effective speed in words per minute with --wpm, from %1 to the "
                         "character speed (its default): only the pauses between characters "
                         "and words grow, by the ARRL's Farnsworth formula.")
              .arg(O::kMinEffectiveWpm),
          QStringLiteral("N")},
         O::kMinEffectiveWpm,
         O::kMaxWpm,
         &effectiveWpm},
    }};
    for (const NumberOption &number : standardNumbers)
        parser.addOption(number.option);
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("The sound format whatever the suffix: wav, flac, ogg or mp3."),
        QStringLiteral("F"));
    parser.addOption(formatOption);
    const QCommandLineOption snrOption(
        QStringLiteral("snr"),
        QStringLiteral("Adds white noise at this signal-to-noise ratio in decibels (%1 to %2), "
                       "measured in the receiver's bandwidth around the tone.")
            .arg(keying::BandConditions::Noise::kMinSnrDb)
            .arg(keying::BandConditions::Noise::kMaxSnrDb),
        QStringLiteral("DB"));
    const QCommandLineOption bandwidthOption(
        QStringLiteral("bandwidth"),
        QStringLiteral("The receiver's bandwidth of the noise in hertz, with --snr (%1 to %2, "
                       "default %3).")
            .arg(keying::BandConditions::Noise::kMinBandwidthHz)
            .arg(keying::BandConditions::Noise::kMaxBandwidthHz)
            .arg(keying::BandConditions::Noise::kDefaultBandwidthHz),
        QStringLiteral("HZ"));
    const QCommandLineOption qsbOption(
        QStringLiteral("qsb"),
        QStringLiteral("Fading: the signal sinks by up to DEPTH_DB decibels (1 to 40) once every "
                       "PERIOD_S seconds (1 to 120)."),
        QStringLiteral("DEPTH_DB/PERIOD_S"));
    const QCommandLineOption qrmOption(
        QStringLiteral("qrm"),
        QStringLiteral("A second station sending random groups OFFSET_HZ from the tone (50 to "
                       "1000, either sign), at WPM words per minute (5 to 60) and LEVEL_DB "
                       "decibels against the signal (-30 to 10)."),
        QStringLiteral("OFFSET_HZ/WPM/LEVEL_DB"));
    const QCommandLineOption fistOption(
        QStringLiteral("fist"),
        QStringLiteral("Keys like a hand: every element and pause is off by up to this per cent "
                       "of a dot (0 to 50); /RATIO sets the dash-to-dot ratio (2 to 5, default "
                       "3)."),
        QStringLiteral("JITTER_PERCENT"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral("Makes the noise, fading, second station and fist repeatable (default: "
                       "new each time)."),
        QStringLiteral("N"));
    for (const QCommandLineOption *option :
         {&snrOption, &bandwidthOption, &qsbOption, &qrmOption, &fistOption, &seedOption})
        parser.addOption(*option);
    using P = practice::PileupSettings;
    const QCommandLineOption pileupOption(
        QStringLiteral("pileup"),
        QStringLiteral("Writes a pileup instead of a text: a CQ at the tone, then N callers "
                       "(%1 to %2) calling until they give up, each with its own callsign, "
                       "pitch within %3 Hz of the tone, speed, level and fist; the callers "
                       "are listed in a .txt file beside the sound. Give only the sound file.")
            .arg(P::kMinCallers)
            .arg(P::kMaxCallers)
            .arg(P{}.maxOffsetHz),
        QStringLiteral("N"));
    const QCommandLineOption callerWpmOption(
        QStringLiteral("caller-wpm"),
        QStringLiteral("The callers' speeds with --pileup, in words per minute (%1 to %2, "
                       "default %3/%4); the CQ goes at the highest.")
            .arg(P::kMinWpm)
            .arg(P::kMaxWpm)
            .arg(P{}.minWpm)
            .arg(P{}.maxWpm),
        QStringLiteral("MIN/MAX"));
    parser.addOption(pileupOption);
    parser.addOption(callerWpmOption);
    const QCommandLineOption speakOption(
        QStringLiteral("speak"),
        QStringLiteral("Head copy: speaks each group or word a moment after it has sounded, "
                       "character by character, in a pause of its own. Needs flite's voice "
                       "(the package libflite1)."));
    const QCommandLineOption speakWordsOption(
        QStringLiteral("speak-words"),
        QStringLiteral("As --speak, but says the common English words whole; everything else is "
                       "spelled."));
    int speakAfterMs = practice::HeadCopy{}.delayMs;
    const NumberOption speakAfter{
        {QStringLiteral("speak-after"),
         QStringLiteral("With --speak: milliseconds from a word's last tone to its spoken form") +
             range(practice::HeadCopy::kMinDelayMs, practice::HeadCopy::kMaxDelayMs, speakAfterMs) +
             '.',
         QStringLiteral("MS")},
        practice::HeadCopy::kMinDelayMs,
        practice::HeadCopy::kMaxDelayMs,
        &speakAfterMs};
    const QCommandLineOption speakInBandOption(
        QStringLiteral("speak-in-band"),
        QStringLiteral("With --speak: the voice is heard through the noise, fading and second "
                       "station as the Morse is; without it the band falls silent while the "
                       "voice speaks."));
    for (const QCommandLineOption *option :
         {&speakOption, &speakWordsOption, &speakAfter.option, &speakInBandOption})
        parser.addOption(*option);
    // Our own help option: Qt's adds --help-all, which lists Qt's options too.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options."));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();

    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(helpOption)) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::ShowHelp;
        parsed.text = parser.helpText();
        return parsed;
    }
    if (parser.isSet(versionOption)) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::ShowVersion;
        parsed.text = QStringLiteral("keyloft-export " KEYLOFT_VERSION "\n");
        return parsed;
    }
    const QStringList files = parser.positionalArguments();
    const bool pileup = parser.isSet(pileupOption);
    if (pileup) {
        if (files.size() != 1)
            return refuse(files.isEmpty() ? QStringLiteral("Give the sound file of the pileup")
                                          : QStringLiteral("--pileup takes no text file: give "
                                                           "only the sound file"));
        request.soundPath = files.at(0);
        if (request.soundPath == kStandardStream)
            return refuse(QStringLiteral("--pileup writes its callers beside the sound: give "
                                         "the sound a file, not -"));
        for (const QCommandLineOption *other :
             {&numbers.at(0).option, &numbers.at(2).option, &numbers.at(4).option,
              &standardNumbers.at(0).option, &standardNumbers.at(1).option, &fistOption,
              &speakOption, &speakWordsOption, &speakAfter.option, &speakInBandOption}) {
            if (parser.isSet(*other))
                return refuse(QStringLiteral("--%1 does not apply to --pileup")
                                  .arg(other->names().constFirst()));
        }
    } else {
        if (files.size() != 2)
            return refuse(files.size() < 2
                              ? QStringLiteral("Give a text file and a sound file")
                              : QStringLiteral("Unexpected argument \"%1\"").arg(files.at(2)));
        if (parser.isSet(callerWpmOption))
            return refuse(QStringLiteral("--caller-wpm needs --pileup"));
        request.textPath = files.at(0);
        request.soundPath = files.at(1);
    }

    for (const NumberOption &number : numbers) {
        if (const QString error = readNumber(parser, number); !error.isEmpty())
            return refuse(error);
    }
    for (const NumberOption &number : standardNumbers) {
        if (const QString error = readNumber(parser, number); !error.isEmpty())
            return refuse(error);
    }
    const QCommandLineOption &wpmOption = standardNumbers.at(0).option;
    const QCommandLineOption &effectiveOption = standardNumbers.at(1).option;
    if (parser.isSet(effectiveOption) && !parser.isSet(wpmOption))
        return refuse(QStringLiteral("--effective needs --wpm"));
    if (parser.isSet(wpmOption)) {
        if (parser.isSet(numbers.at(0).option) || parser.isSet(numbers.at(2).option))
            return refuse(QStringLiteral("--wpm sends in standard timing: --speed and --delay "
                                         "do not apply to it"));
        if (!parser.isSet(effectiveOption))
            effectiveWpm = characterWpm;
        if (effectiveWpm > characterWpm)
            return refuse(QStringLiteral("--effective must not exceed --wpm (%1), not %2")
                              .arg(characterWpm)
                              .arg(effectiveWpm));
        options.standard = ExportOptions::Standard{characterWpm, effectiveWpm};
    }
    if (const QString error = readConditions(parser, snrOption, bandwidthOption, qsbOption,
                                             qrmOption, fistOption, seedOption, options.conditions);
        !error.isEmpty())
        return refuse(error);
    const bool speaks = parser.isSet(speakOption) || parser.isSet(speakWordsOption);
    if (!speaks && (parser.isSet(speakAfter.option) || parser.isSet(speakInBandOption)))
        return refuse(QStringLiteral("--%1 needs --speak")
                          .arg(parser.isSet(speakAfter.option) ? QStringLiteral("speak-after")
                                                               : QStringLiteral("speak-in-band")));
    if (speaks) {
        if (const QString error = readNumber(parser, speakAfter); !error.isEmpty())
            return refuse(error);
        practice::HeadCopy headCopy;
        headCopy.delayMs = speakAfterMs;
        headCopy.throughBand = parser.isSet(speakInBandOption);
        headCopy.style = parser.isSet(speakWordsOption) ? practice::SpokenStyle::Words
                                                        : practice::SpokenStyle::Spelled;
        options.headCopy = headCopy;
    }
    if (parser.isSet(formatOption)) {
        options.format = formatForSuffix(parser.value(formatOption));
        if (!options.format)
            return refuse(QStringLiteral("--format takes wav, flac, ogg or mp3, not \"%1\"")
                              .arg(parser.value(formatOption)));
    } else if (request.soundPath == kStandardStream) {
        return refuse(QStringLiteral("Give the format of standard output with --format"));
    } else {
        options.format = formatForPath(request.soundPath);
        if (!options.format)
            return refuse(QStringLiteral("Cannot tell the format from \"%1\": give it the "
                                         "suffix .wav, .flac, .ogg or .mp3, or use --format")
                              .arg(request.soundPath));
    }
    if (!formatTakesSampleRate(*options.format, options.sampleRate))
        return refuse(QStringLiteral("%1 files cannot hold sound at %2 Hz")
                          .arg(formatName(*options.format))
                          .arg(options.sampleRate));

    if (pileup) {
        PileupExportOptions pileupOptions;
        P &settings = pileupOptions.settings;
        int callers = 0;
        if (const QString error =
                readNumber(parser, {pileupOption, P::kMinCallers, P::kMaxCallers, &callers});
            !error.isEmpty())
            return refuse(error);
        settings.callers = callers;
        if (parser.isSet(callerWpmOption)) {
            const auto values = readParts(parser.value(callerWpmOption), 2, 2);
            if (!values || std::trunc(values->at(0)) != values->at(0) ||
                std::trunc(values->at(1)) != values->at(1))
                return refuse(QStringLiteral("--caller-wpm takes MIN/MAX in whole words per "
                                             "minute, such as 18/30, not \"%1\"")
                                  .arg(parser.value(callerWpmOption)));
            settings.minWpm = static_cast<int>(values->at(0));
            settings.maxWpm = static_cast<int>(values->at(1));
            for (const QString &error :
                 {outOfRange(QStringLiteral("--caller-wpm's lowest"), settings.minWpm, P::kMinWpm,
                             P::kMaxWpm),
                  outOfRange(QStringLiteral("--caller-wpm's highest"), settings.maxWpm,
                             settings.minWpm, P::kMaxWpm)}) {
                if (!error.isEmpty())
                    return refuse(error);
            }
        }
        settings.ownWpm = settings.maxWpm;
        settings.pitchHz = options.pitchHz;
        settings.sampleRate = options.sampleRate;
        // One seed makes the callers and the band alike again.
        const std::uint64_t seed = options.conditions.seed;
        settings.seed = static_cast<std::uint32_t>(seed ^ (seed >> 32));
        pileupOptions.conditions = options.conditions;
        pileupOptions.format = options.format;
        request.pileup = pileupOptions;
    }

    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Export;
    parsed.request = request;
    return parsed;
}

} // namespace keyloft::exporting::cli
