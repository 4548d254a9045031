#include "wavfile.h"

#include <fstream>
#include <iterator>

namespace keyloft::audio::test {

namespace {

std::uint32_t le32(const unsigned char *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint16_t le16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void putLe(std::ostream &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool fail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

std::optional<WavData> readWav(const std::string &path, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open " + path);
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 12 || le32(bytes.data()) != 0x46464952 /*RIFF*/
        || le32(bytes.data() + 8) != 0x45564157 /*WAVE*/) {
        fail(error, path + " is not a WAV file");
        return std::nullopt;
    }
    int channels = 0;
    WavData wav;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t id = le32(bytes.data() + at);
        const std::size_t size = le32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        if (id == 0x20746d66 /*fmt */ && body + 16 <= bytes.size()) {
            std::uint16_t format = le16(bytes.data() + body);
            channels = le16(bytes.data() + body + 2);
            wav.sampleRate = static_cast<int>(le32(bytes.data() + body + 4));
            const int bits = le16(bytes.data() + body + 14);
            if (format == 0xFFFE && body + 26 <= bytes.size())
                format = le16(bytes.data() + body + 24); // the extensible format's subformat
            if (format != 1 || bits != 16 || channels < 1) {
                fail(error, path + " is not 16-bit PCM");
                return std::nullopt;
            }
        } else if (id == 0x61746164 /*data*/) {
            if (channels == 0) {
                fail(error, path + " has no format before its data");
                return std::nullopt;
            }
            const std::size_t end = std::min(bytes.size(), body + size);
            const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
            for (std::size_t p = body; p + frameBytes <= end; p += frameBytes)
                wav.samples.push_back(static_cast<std::int16_t>(le16(bytes.data() + p)));
            return wav;
        }
        at = body + size + (size & 1);
    }
    fail(error, path + " has no data");
    return std::nullopt;
}

bool writeWav(const std::string &path, const WavData &wav)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(2 * wav.samples.size());
    out.write("RIFF", 4);
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, static_cast<std::uint32_t>(wav.sampleRate), 4);
    putLe(out, static_cast<std::uint32_t>(wav.sampleRate) * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (const std::int16_t sample : wav.samples)
        putLe(out, static_cast<std::uint16_t>(sample), 2);
    out.close();
    return static_cast<bool>(out);
}

std::vector<float> toFloat(const std::vector<std::int16_t> &samples)
{
    std::vector<float> result(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        result[i] = static_cast<float>(samples[i]) / 32768.0f;
    return result;
}

} // namespace keyloft::audio::test
