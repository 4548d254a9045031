/*
 * Makes two passes over the captions: the first collects the keys already marked, the second gives
 * each unmarked caption its first free letter or digit and takes that key from the captions below.
 */
#include "app/controls/accesskeys.h"

#include <QSet>

namespace keyloft::app {

QChar markedAccessKey(const QString &caption)
{
    // Stops one short of the end, so at(i + 1) stays in range and a lone "&" at the end marks
    // nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toUpper();
        ++i; // "&&" is a literal ampersand
    }
    return {};
}

QStringList withAccessKeys(const QStringList &captions)
{
    const QString separator = QStringLiteral("-");
    // Marked keys count as taken before any automatic key is chosen, whichever item
    // comes first.
    QSet<QChar> taken;
    for (const QString &caption : captions) {
        if (caption != separator && !markedAccessKey(caption).isNull())
            taken.insert(markedAccessKey(caption));
    }

    QStringList result;
    result.reserve(captions.size());
    for (const QString &caption : captions) {
        if (caption == separator || !markedAccessKey(caption).isNull()) {
            result.append(caption);
            continue;
        }
        QString withKey = caption;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar ch = caption.at(i);
            if (ch == u'&' || !ch.isLetterOrNumber() || taken.contains(ch.toUpper()))
                continue;
            // Taken in upper case, so after "File" gets F, a following "Fit" skips its own F and
            // becomes "F&it".
            taken.insert(ch.toUpper());
            withKey.insert(i, u'&');
            break;
        }
        result.append(withKey);
    }
    return result;
}

} // namespace keyloft::app
