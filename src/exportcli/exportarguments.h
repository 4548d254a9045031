#pragma once

#include "export/pileupexport.h"
#include "export/soundexport.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace keyloft::exporting::cli {

// The file name that stands for standard input (as the text) or output (as the sound).
inline constexpr QStringView kStandardStream = u"-";

// What the command line asks for.
struct ExportRequest
{
    QString textPath; // empty for a pileup
    QString soundPath;
    ExportOptions options;
    // --pileup: a pileup of callers instead of a text; its rate, pitch, format and band
    // are those of the options.
    std::optional<PileupExportOptions> pileup;
};

struct ParsedArguments
{
    enum class Action
    {
        Export,
        ShowHelp,    // text holds the help
        ShowVersion, // text holds the version line
        Refuse,      // text holds why: a usage error
    };

    Action action = Action::Refuse;
    ExportRequest request;
    QString text;
};

// Reads the arguments, the program's name first. Checks everything that can be
// checked without touching a file: the numbers' ranges, the format's name or the
// output's suffix, and whether the format holds the sample rate.
ParsedArguments parseArguments(const QStringList &arguments);

} // namespace keyloft::exporting::cli
