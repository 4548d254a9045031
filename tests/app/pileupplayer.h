#pragma once

#include "keying/samplesource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// The pileup window's sound as the GUI tests hear it, without a sound server.

inline constexpr int kPileupRate = 48000;
// What the stand-in output reads at a time.
inline constexpr std::int64_t kPileupPiece = 1024;

inline std::int64_t pileupSamples(double s)
{
    return static_cast<std::int64_t>(s * kPileupRate) / kPileupPiece * kPileupPiece;
}

// A sound server's stream as the window sees it, without a server: samples are read,
// and heard at once, only when play() says so.
class PileupPlayer final : public keyloft::keying::SourcePlayer
{
public:
    int sampleRate() const override { return kPileupRate; }
    std::int64_t queuedEnd() const override { return m_position; }
    std::int64_t audiblePosition() const override { return m_position; }
    std::int64_t setSource(std::shared_ptr<keyloft::keying::SampleSource> source) override
    {
        m_source = std::move(source);
        m_start = m_position;
        return m_start;
    }
    void clearSource() override { m_source.reset(); }

    // Reads `count` samples (a whole number of pieces), each heard as it is read.
    void play(std::int64_t count)
    {
        std::vector<std::int16_t> piece(kPileupPiece);
        for (std::int64_t done = 0; done < count; done += kPileupPiece) {
            if (m_source) {
                m_source->render(m_position - m_start, piece.data(), piece.size());
                for (const std::int16_t s : piece)
                    m_loudest = std::max<int>(m_loudest, std::abs(s));
            }
            m_position += kPileupPiece;
        }
    }
    bool plays() const { return m_source != nullptr; }
    std::int64_t heardInPileup() const { return m_position - m_start; }
    int loudest() const { return m_loudest; }

private:
    std::shared_ptr<keyloft::keying::SampleSource> m_source;
    std::int64_t m_position = 7 * kPileupPiece; // the stream ran before the pileup
    std::int64_t m_start = 0;
    int m_loudest = 0;
};
