#pragma once

#include <QList>
#include <QString>

namespace keyloft::practice {

// What one run sent, in order: the characters as the sender was given them (capitals,
// digits, marks, accented capitals) and the word breaks between them. The copy check
// compares a student's copy with it; the window may show it.
//
// text() holds the characters with one blank for each word break. It never starts with
// a blank and never holds two in a row: pauses with nothing sounded between them are
// one break to the ear. A random run's groups each end in a break, so its text does too
// unless the run stopped inside a group.
//
// A run reports each Send to noteSend() just before it calls it; the record keeps what
// sounds and drops what does not (codes outside the Morse table, and a word break
// sent while the gaps are off, which makes no pause). A character counts once its
// Send has begun, so a run stopped mid-group keeps exactly what was heard.
class RunRecord
{
public:
    enum class Kind
    {
        None, // no run yet
        Letters,
        Numbers,
        Mixed,
        Text
    };

    Kind kind() const { return m_kind; }
    // The characters sent, word breaks as single blanks.
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // The characters sent, word breaks not counted.
    qsizetype characterCount() const { return m_characters; }
    // True when the character at pos ran into the next one without a letter gap (a "!"
    // in a Text run): the two sounded as one sign. False for the last character and
    // for word breaks.
    bool joinsNext(qsizetype pos) const;

    // Empties the record for a run of the given kind.
    void start(Kind kind);
    // The run is about to call MorseSender::Send(code) with the sender's gap flag as
    // it now stands (MorseSender::GapsEnabled()).
    void noteSend(char16_t code, bool gapsEnabled);

private:
    Kind m_kind = Kind::None;
    QString m_text;
    // Parallel to m_text.
    QList<bool> m_joinsNext;
    qsizetype m_characters = 0;
    // The last character was sent without its letter gap, and nothing that pauses has
    // sounded since: the next character joins it.
    bool m_joinPending = false;
};

} // namespace keyloft::practice
