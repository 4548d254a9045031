#pragma once

namespace keyloft::practice {

// The kinds of practice text the material makes.
enum class MaterialKind
{
    Words,         // common English words by frequency
    Abbreviations, // the abbreviations and Q codes of amateur radio
    Callsigns,     // callsigns built like real ones, or the learner's own list
    Qso,           // the overs of a contact
    Contest        // contest exchanges
};

} // namespace keyloft::practice
