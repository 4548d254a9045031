#include "headcopy.h"

#include "keying/codetable.h"
#include "material/commonwords.h"
#include "speech/speechrenderer.h"
#include "textrun.h"

#include <QSet>
#include <algorithm>

namespace keyloft::practice {

namespace {

// The words the voice says whole, in capitals.
const QSet<QString> &wordsSaidWhole()
{
    static const QSet<QString> words(CommonWords::all().begin(), CommonWords::all().end());
    return words;
}

QStringView leadingWord(QStringView text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
    return text.first(end - text.begin());
}

} // namespace

QString spokenName(QChar ch)
{
    const char16_t code = textRunCode(ch);
    if ((code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9'))
        return QString(QChar(code));
    switch (code) {
    case u'"':
        return QStringLiteral("quote");
    case u'\'':
        return QStringLiteral("apostrophe");
    case u',':
        return QStringLiteral("comma");
    case u'-':
        return QStringLiteral("hyphen");
    case u'.':
        return QStringLiteral("period");
    case u'/':
        return QStringLiteral("slash");
    case u':':
        return QStringLiteral("colon");
    case u'=':
        return QStringLiteral("equals");
    case u'?':
        return QStringLiteral("question mark");
    case u'@':
        return QStringLiteral("at sign");
    case u'\u00C1':
        return QStringLiteral("A acute");
    case u'\u00C4':
        return QStringLiteral("A umlaut");
    case u'\u00C5':
        return QStringLiteral("A ring");
    case u'\u00C9':
        return QStringLiteral("E acute");
    case u'\u00D1':
        return QStringLiteral("N tilde");
    case u'\u00D6':
        return QStringLiteral("O umlaut");
    case u'\u00DC':
        return QStringLiteral("U umlaut");
    default:
        return {};
    }
}

std::string spokenForm(QStringView word, SpokenStyle style)
{
    const QString capitals = word.toString().toUpper();
    if (style == SpokenStyle::Words && wordsSaidWhole().contains(capitals))
        return capitals.toLower().toStdString();
    QStringList names;
    for (const QChar ch : word) {
        if (const QString name = spokenName(ch); !name.isEmpty())
            names << name;
    }
    return names.join(u' ').toStdString();
}

HeadCopyVoice::HeadCopyVoice(speech::SpeechRenderer &voice, const HeadCopy &options, int sampleRate)
    : m_voice(voice), m_options(options), m_sampleRate(sampleRate)
{}

std::optional<keying::SoundClip> HeadCopyVoice::next(QChar ch, QStringView ahead)
{
    if (ch.isSpace())
        return wordClip();
    if (m_word.isEmpty() && !ahead.isEmpty()) {
        // The word begins: its spoken form is rendered while it sounds.
        m_voice.prefetch(spokenForm(leadingWord(ahead), m_options.style), m_sampleRate);
    }
    m_word += ch;
    return std::nullopt;
}

std::optional<keying::SoundClip> HeadCopyVoice::end()
{
    return wordClip();
}

std::optional<keying::SoundClip> HeadCopyVoice::wordClip()
{
    const QString word = std::exchange(m_word, {});
    const std::string form = spokenForm(word, m_options.style);
    if (form.empty())
        return std::nullopt;
    auto samples = m_voice.render(form, m_sampleRate);
    if (samples->empty())
        return std::nullopt;
    const std::int64_t delay = std::int64_t{m_sampleRate} * m_options.delayMs / 1000;
    return keying::SoundClip{std::move(samples), delay, m_options.throughBand};
}

} // namespace keyloft::practice
