#include "morsedecoder.h"

#include "keying/codetable.h"

#include <QHash>
#include <QStringList>

using keyloft::keying::KeyingEvent;

namespace morsedecoder {

QString elements(const std::vector<KeyingEvent> &events, int dotMs)
{
    QString out;
    for (const KeyingEvent &e : events) {
        if (e.kind == KeyingEvent::Kind::Tone) {
            out += e.durationMs == dotMs       ? QLatin1Char('.')
                   : e.durationMs == 3 * dotMs ? QLatin1Char('-')
                                               : QLatin1Char('?');
        } else if (e.kind == KeyingEvent::Kind::Silence) {
            if (e.durationMs == 3 * dotMs)
                out += QLatin1Char(' ');
            else if (e.durationMs == 2 * dotMs)
                out += QLatin1Char('_');
            else if (e.durationMs != dotMs)
                out += QLatin1Char('?');
        }
    }
    return out;
}

QString heard(const std::vector<KeyingEvent> &events, int dotMs)
{
    // Á and Å sound alike; the lower code wins.
    static const QHash<QString, QChar> signs = [] {
        QHash<QString, QChar> map;
        for (char16_t code = 255; code > 0; --code) {
            const auto morse = keyloft::keying::lookupMorse(code);
            if (morse.kind == keyloft::keying::MorseCode::Kind::Elements)
                map.insert(QString::fromLatin1(morse.elements.data(),
                                               static_cast<qsizetype>(morse.elements.size())),
                           QChar(code));
        }
        return map;
    }();

    QString out;
    const QString marks = elements(events, dotMs);
    const QStringList tokens = marks.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens)
        out += token == QLatin1String("_") ? QChar(u' ') : signs.value(token, QChar(u'?'));
    return out;
}

} // namespace morsedecoder
