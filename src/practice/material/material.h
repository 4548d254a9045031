#pragma once

#include "practice/material/contestexchange.h"
#include "practice/material/materialkind.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace keyloft::practice {

// What practice text to make: its kind, how much, and the seed it is drawn from.
struct MaterialRequest
{
    static constexpr int kMinAmount = 1;
    static constexpr int kMaxAmount = 1000;

    MaterialKind kind = MaterialKind::Words;
    // Words, abbreviations, callsigns, overs of a contact, or exchanges.
    int amount = 50;
    // Words only: drawn from the first 100, 500 or 1,000 words.
    int wordListSize = 100;
    // Words and abbreviations only: each made only of these characters (capitals,
    // digits, marks); empty for any.
    QString onlyCharacters;
    std::uint32_t seed = 1;
    // Callsigns only: drawn from these when there are any, else built.
    QStringList ownCallsigns;
    ContestExchange::Style contestStyle = ContestExchange::Style::Serial;
};

struct Material
{
    // The text, lines broken by LF; empty with an error.
    QString text;
    // Why there is no text: the characters allowed make no item of the kind.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Whether a kind's items can be limited to a set of characters: words and
// abbreviations can; callsigns, contacts and exchanges need all of theirs.
bool canRestrict(MaterialKind kind);

// Makes the text: the same request (seed included) gives the same text. The amount is
// brought into kMinAmount..kMaxAmount.
Material makeMaterial(const MaterialRequest &request);

} // namespace keyloft::practice
