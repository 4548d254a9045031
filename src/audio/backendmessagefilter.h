#pragma once

#include <QString>
#include <QtGlobal>

namespace keyloft::audio {

// Keeps the warnings that Qt's PulseAudio backend prints of its own accord (a server
// it cannot reach, no output device, a stream cut off) off standard error: the
// audio engine reports each of those conditions itself, in one line that also says
// what happens next. Installs, once per process, a message handler that passes
// every other message on to the handler installed before it.
void installBackendMessageFilter();

// Whether a message is one of those backend reports.
bool isBackendReport(QtMsgType type, const char *category, const QString &message);

} // namespace keyloft::audio
