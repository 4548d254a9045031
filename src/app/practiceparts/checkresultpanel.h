#pragma once

#include "practice/copycheck.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class QTextBrowser;

namespace keyloft::app {

// A checked copy as Check Copy and the Course show it: the share copied right, both
// texts one above the other with each error marked (and a legend of the marks), and the
// table per character.
class CheckResultPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit CheckResultPanel(QWidget *parent = nullptr);

    void showResult(const practice::CheckResult &result);
    void clear();
    // A sentence in the place of the result, say why there is none.
    void showNote(const QString &note);
    // The score's sentence (or the note) as plain text, for a screen reader to say.
    QString scoreSentence() const;

    // Why characters written with nothing sent for them lower a score: a sentence for
    // the verdict beside the panel; extra at least 1.
    static QString extraNote(int extra);

private:
    // Holds the comparison and the table at least as wide as their lines and columns.
    void keepWhole();

    QLabel *m_percent;
    QTextBrowser *m_comparison;
    QTableWidget *m_table;
};

// The two texts of a checked copy, one above the other, in HTML: each step a column,
// what was sent above and what was written below, errors marked. Lines break every
// `columns` steps.
QString comparisonHtml(const practice::CheckResult &result, int columns = 48);

} // namespace keyloft::app
