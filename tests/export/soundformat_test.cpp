#include "export/soundformat.h"

#include <QTest>

using keyloft::exporting::formatForPath;
using keyloft::exporting::formatForSuffix;
using keyloft::exporting::formatTakesSampleRate;
using keyloft::exporting::SoundFormat;

using MaybeFormat = std::optional<SoundFormat>;

class SoundFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // The last suffix of the file name, in any case, names the format.
    void formatForPath_fromTheLastSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<MaybeFormat>("format");
        QTest::newRow("wav") << "lesson.wav" << MaybeFormat(SoundFormat::Wav);
        QTest::newRow("flac") << "/tmp/lesson.flac" << MaybeFormat(SoundFormat::Flac);
        QTest::newRow("ogg") << "lesson.ogg" << MaybeFormat(SoundFormat::OggVorbis);
        QTest::newRow("mp3") << "lesson.mp3" << MaybeFormat(SoundFormat::Mp3);
        QTest::newRow("upper case") << "LESSON.MP3" << MaybeFormat(SoundFormat::Mp3);
        QTest::newRow("mixed case") << "lesson.Flac" << MaybeFormat(SoundFormat::Flac);
        QTest::newRow("two suffixes") << "lesson.txt.ogg" << MaybeFormat(SoundFormat::OggVorbis);
        QTest::newRow("format suffix first") << "lesson.wav.txt" << MaybeFormat();
        QTest::newRow("no suffix") << "lesson" << MaybeFormat();
        QTest::newRow("suffix of the folder") << "sounds.wav/lesson" << MaybeFormat();
        QTest::newRow("other sound suffix") << "lesson.aiff" << MaybeFormat();
        QTest::newRow("trailing dot") << "lesson.wav." << MaybeFormat();
    }
    void formatForPath_fromTheLastSuffix()
    {
        QFETCH(QString, path);
        QFETCH(MaybeFormat, format);
        QCOMPARE(formatForPath(path), format);
    }

    void formatForSuffix_namesWithoutDot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MaybeFormat>("format");
        QTest::newRow("ogg") << "ogg" << MaybeFormat(SoundFormat::OggVorbis);
        QTest::newRow("MP3") << "MP3" << MaybeFormat(SoundFormat::Mp3);
        QTest::newRow("with dot") << ".wav" << MaybeFormat();
        QTest::newRow("empty") << "" << MaybeFormat();
        QTest::newRow("vorbis") << "vorbis" << MaybeFormat();
    }
    void formatForSuffix_namesWithoutDot()
    {
        QFETCH(QString, name);
        QFETCH(MaybeFormat, format);
        QCOMPARE(formatForSuffix(name), format);
    }

    // MPEG audio knows nine rates; the others take the whole range export offers.
    void formatTakesSampleRate_data()
    {
        QTest::addColumn<SoundFormat>("format");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<bool>("takes");
        QTest::newRow("WAV lowest") << SoundFormat::Wav << 8000 << true;
        QTest::newRow("WAV below") << SoundFormat::Wav << 7999 << false;
        QTest::newRow("FLAC odd rate") << SoundFormat::Flac << 37800 << true;
        QTest::newRow("Ogg highest") << SoundFormat::OggVorbis << 192000 << true;
        QTest::newRow("Ogg above") << SoundFormat::OggVorbis << 192001 << false;
        QTest::newRow("MP3 48 kHz") << SoundFormat::Mp3 << 48000 << true;
        QTest::newRow("MP3 11.025 kHz") << SoundFormat::Mp3 << 11025 << true;
        QTest::newRow("MP3 8 kHz") << SoundFormat::Mp3 << 8000 << true;
        QTest::newRow("MP3 96 kHz") << SoundFormat::Mp3 << 96000 << false;
        QTest::newRow("MP3 odd rate") << SoundFormat::Mp3 << 37800 << false;
    }
    void formatTakesSampleRate()
    {
        QFETCH(SoundFormat, format);
        QFETCH(int, sampleRate);
        QFETCH(bool, takes);
        QCOMPARE(keyloft::exporting::formatTakesSampleRate(format, sampleRate), takes);
    }
};

QTEST_GUILESS_MAIN(SoundFormatTest)
#include "soundformat_test.moc"
