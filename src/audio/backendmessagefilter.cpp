#include "backendmessagefilter.h"

#include <QStringList>
#include <cstring>
#include <mutex>

namespace keyloft::audio {

namespace {

QtMessageHandler g_previous = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isBackendReport(type, context.category, message))
        return;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

bool isBackendReport(QtMsgType type, const char *category, const QString &message)
{
    if (type != QtWarningMsg || (category && std::strcmp(category, "default") != 0))
        return false;
    // The texts of Qt 6's PulseAudio backend; a stream error comes quoted.
    static const QStringList starts{
        QStringLiteral("PulseAudioService:"), QStringLiteral("No audio device detected"),
        QStringLiteral("Stream error:"), QStringLiteral("\"Stream error:")};
    for (const QString &start : starts) {
        if (message.startsWith(start))
            return true;
    }
    return false;
}

void installBackendMessageFilter()
{
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(filterMessage); });
}

} // namespace keyloft::audio
