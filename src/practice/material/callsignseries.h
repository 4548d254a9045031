#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace keyloft::practice {

// The table of allocation of international call sign series, ITU Radio Regulations,
// Appendix 42: which country's stations may use the call signs that begin within a
// range of three characters. Series of international organisations are left out, and
// so are the few that the table no longer allocates.
struct CallsignSeries
{
    // The first and the last three-character series of a range, in character order
    // (digits before letters, as in ASCII): "DAA" to "DRZ" is DA to DR.
    QStringView first;
    QStringView last;
    QStringView country;

    // Every range, in the order of the table.
    static const QList<CallsignSeries> &all();

    // The country whose range holds the whole prefix: for a prefix of one letter
    // every series that begins with it, for one of two characters the 26 series that
    // do. Empty when no single range holds them all (the prefix is not allocated,
    // or it is shared by two countries).
    static QString countryOf(QStringView prefix);

    // The prefixes that amateur stations take from the table: each two-character
    // prefix that countryOf() knows, and each letter that does. Digits alone are no
    // prefix; in order of the table.
    static const QList<QString> &prefixes();
};

} // namespace keyloft::practice
