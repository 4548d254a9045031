#pragma once

#include "charactersender.h"

namespace keyloft::keying {

// Passes everything on to the sender chosen, so that the runs, built once over this,
// can be given another way of keying later (before any run).
class SenderSwitch final : public CharacterSender
{
public:
    explicit SenderSwitch(CharacterSender &sender) : m_sender(&sender) {}

    // From the next call on; sender must outlive its use here.
    void choose(CharacterSender &sender) { m_sender = &sender; }
    CharacterSender &chosen() const { return *m_sender; }

    void Send(char16_t ch) override { m_sender->Send(ch); }
    void SpeedTChange() override { m_sender->SpeedTChange(); }
    std::int32_t DotLength() const override { return m_sender->DotLength(); }
    bool GapsEnabled() const override { return m_sender->GapsEnabled(); }
    void setGapsEnabled(bool enabled) override { m_sender->setGapsEnabled(enabled); }
    void defer(std::function<void()> work) override { m_sender->defer(std::move(work)); }
    void markStopPoint() override { m_sender->markStopPoint(); }
    void cutAfterCurrent() override { m_sender->cutAfterCurrent(); }
    void drain() override { m_sender->drain(); }

private:
    CharacterSender *m_sender;
};

} // namespace keyloft::keying
