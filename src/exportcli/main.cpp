// keyloft-export TEXT SOUND [options]: the text file as Morse in a sound file;
// keyloft-export --pileup N SOUND [options]: a pileup of N callers, listed beside it.
// Exit status 0 when the file was written, 1 when reading or writing failed, 2 for
// arguments it cannot use; an interrupt leaves no file and ends as the signal does.
#include "exportarguments.h"
#include "shell/textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace keyloft;
using exporting::cli::ParsedArguments;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::atomic<int> interruptedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void noteInterrupt(int signal)
{
    interruptedBy = signal;
}

void say(const QString &message)
{
    std::fprintf(stderr, "keyloft-export: %s\n", qUtf8Printable(message));
}

// Percentages on the terminal, each once; nothing when standard error goes elsewhere.
class ProgressLine
{
public:
    ProgressLine() : m_shown(::isatty(STDERR_FILENO) != 0) {}
    void show(double fraction)
    {
        const int percent = static_cast<int>(fraction * 100);
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        std::fprintf(stderr, "\r%3d%%", percent);
        std::fflush(stderr);
    }
    void end()
    {
        if (m_shown && m_percent >= 0)
            std::fputs("\r    \r", stderr);
    }

private:
    bool m_shown;
    int m_percent = -1;
};

// The text from standard input, read to its end and decoded as a text file is.
shell::TextLoadResult readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        shell::TextLoadResult failed;
        failed.error = QStringLiteral("Cannot read standard input. %1").arg(in.errorString());
        return failed;
    }
    // A character of UTF-8 takes at most three bytes a UTF-16 unit: a byte beyond that
    // is sure to exceed the capacity, which decodeText() then refuses.
    const QByteArray bytes = in.read(3 * shell::MemoCapacity + 1);
    if (in.error() != QFileDevice::NoError) {
        shell::TextLoadResult failed;
        failed.error = QStringLiteral("Cannot read standard input. %1").arg(in.errorString());
        return failed;
    }
    return shell::decodeText(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const ParsedArguments parsed = exporting::cli::parseArguments(QCoreApplication::arguments());
    switch (parsed.action) {
    case ParsedArguments::Action::ShowHelp:
    case ParsedArguments::Action::ShowVersion:
        std::fputs(qUtf8Printable(parsed.text), stdout);
        return 0;
    case ParsedArguments::Action::Refuse:
        say(parsed.text);
        std::fputs("Try 'keyloft-export --help'.\n", stderr);
        return kUsage;
    case ParsedArguments::Action::Export:
        break;
    }

    const exporting::cli::ExportRequest &request = parsed.request;
    shell::TextLoadResult text;
    if (!request.pileup) {
        text = request.textPath == exporting::cli::kStandardStream
                   ? readStandardInput()
                   : shell::loadTextFile(request.textPath);
        if (!text.ok()) {
            say(text.error);
            return kFailed;
        }
    }

    // An interrupt is taken between two pieces of the file, so the temporary file goes too.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, noteInterrupt);
    ProgressLine progress;
    const exporting::ExportProgress onProgress = [&progress](const exporting::ExportStep &step) {
        progress.show(step.fraction());
        return interruptedBy == 0;
    };
    const exporting::ExportResult result =
        request.pileup
            ? exporting::exportPileup(*request.pileup, request.soundPath, onProgress)
            : exporting::exportSound(text.text, request.soundPath, request.options, onProgress);
    progress.end();

    switch (result.outcome) {
    case exporting::ExportResult::Outcome::Written:
        return 0;
    case exporting::ExportResult::Outcome::Failed:
        say(result.error);
        return kFailed;
    case exporting::ExportResult::Outcome::Cancelled:
        break;
    }
    say(QStringLiteral("Interrupted; no file was written"));
    const int signal = interruptedBy;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return kFailed;
}
