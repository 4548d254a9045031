#include "app/practiceparts/checkresultpanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <cmath>

namespace keyloft::app {

namespace {

using Op = practice::CheckStep::Op;

QString shownCharacter(char32_t code)
{
    return code == U' ' ? QStringLiteral("\u2423") : QString::fromUcs4(&code, 1);
}

// One cell of the comparison: a character, escaped, in the style of its step.
QString cell(char32_t code, const char *style)
{
    const QString text = code == 0 ? QStringLiteral("\u00B7") : shownCharacter(code);
    const QString escaped = code == U' ' ? QStringLiteral("&nbsp;") : text.toHtmlEscaped();
    return *style
               ? QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), escaped)
               : escaped;
}

// The comparison's markup: a block in the fixed face, a pair of lines each.
constexpr const char *kComparisonStart = "<div style=\"font-family:monospace\">";
constexpr const char *kComparisonLines = "<pre style=\"margin:0\">%1\n%2</pre><br>";
constexpr const char *kComparisonEnd = "</div>";
// How many steps a line of the comparison holds.
constexpr int kComparisonColumns = 48;

constexpr const char *kWrongStyle = "color:#ffffff;background:#c00000";
constexpr const char *kMissedStyle = "color:#c00000;background:#ffd8d8;text-decoration:underline";
constexpr const char *kExtraStyle = "color:#ffffff;background:#d07000";

} // namespace

QString comparisonHtml(const practice::CheckResult &result, int columns)
{
    QString html = QLatin1String(kComparisonStart);
    for (std::size_t start = 0; start < result.steps.size(); start += std::size_t(columns)) {
        QString sent, written;
        const std::size_t end = std::min(result.steps.size(), start + std::size_t(columns));
        for (std::size_t i = start; i < end; ++i) {
            const practice::CheckStep &step = result.steps[i];
            switch (step.op) {
            case Op::Correct:
                sent += cell(step.sent, "");
                // A sign written as one character ("+" for AR) shows it once.
                written += step.continuesSign ? cell(U' ', "") : cell(step.written, "");
                break;
            case Op::Wrong:
                sent += cell(step.sent, kWrongStyle);
                written += cell(step.written, kWrongStyle);
                break;
            case Op::Missed:
                sent += cell(step.sent, kMissedStyle);
                written += cell(0, kMissedStyle);
                break;
            case Op::Extra:
                sent += cell(0, kExtraStyle);
                written += cell(step.written, kExtraStyle);
                break;
            }
        }
        html += QLatin1String(kComparisonLines).arg(sent, written);
    }
    return html + QLatin1String(kComparisonEnd);
}

QString CheckResultPanel::extraNote(int extra)
{
    return extra == 1
               ? tr("1 character written with nothing sent for it counts against the score.")
               : tr("%1 characters written with nothing sent for them count against the score.")
                     .arg(extra);
}

CheckResultPanel::CheckResultPanel(QWidget *parent)
    : QWidget(parent), m_percent(new QLabel), m_comparison(new QTextBrowser),
      m_table(new QTableWidget(0, 5))
{
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_percent->setWordWrap(true);
    auto *legend =
        new QLabel(tr("Sent above, your copy below. <span style=\"%1\">&nbsp;Wrong&nbsp;</span> "
                      "<span style=\"%2\">&nbsp;Missed&nbsp;</span> <span "
                      "style=\"%3\">&nbsp;Extra&nbsp;</span>")
                       .arg(QLatin1String(kWrongStyle), QLatin1String(kMissedStyle),
                            QLatin1String(kExtraStyle)));
    m_comparison->setObjectName(QStringLiteral("comparison"));
    m_comparison->setAccessibleName(tr("Sent above, copied below"));
    m_comparison->setFocusPolicy(Qt::NoFocus);
    m_table->setObjectName(QStringLiteral("characterTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Character"), tr("Sent"), tr("Right"), tr("Missed"), tr("Mistaken for")});
    // Every column in sight: the figures as wide as they need, the mistakes in the rest,
    // on more lines where they are many.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAccessibleName(tr("Per character"));
    // Tab reaches the table while it holds a result, for a screen reader to walk it.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setTabKeyNavigation(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_percent);
    layout->addWidget(legend);
    layout->addWidget(m_comparison, 2);
    layout->addWidget(m_table, 3);
    keepWhole();
}

void CheckResultPanel::keepWhole()
{
    // A line of the comparison of the widest character, as the browser lays it out.
    QTextDocument line;
    line.setDefaultFont(m_comparison->font());
    line.setDocumentMargin(m_comparison->document()->documentMargin());
    const QString steps(kComparisonColumns, u'W');
    line.setHtml(QLatin1String(kComparisonStart) +
                 QLatin1String(kComparisonLines).arg(steps, steps) + QLatin1String(kComparisonEnd));
    const int beside =
        2 * m_comparison->frameWidth() + m_comparison->verticalScrollBar()->sizeHint().width();
    m_comparison->setMinimumWidth(int(std::ceil(line.idealWidth())) + beside);
    // Each column's caption whole, and the figures under them.
    int columns = 0;
    for (int column = 0; column < m_table->columnCount(); ++column)
        columns += m_table->horizontalHeader()->sectionSizeHint(column);
    m_table->setMinimumWidth(columns + 2 * m_table->frameWidth() +
                             m_table->verticalScrollBar()->sizeHint().width());
}

void CheckResultPanel::clear()
{
    m_percent->clear();
    m_comparison->clear();
    m_table->setRowCount(0);
    m_table->setFocusPolicy(Qt::NoFocus);
}

void CheckResultPanel::showNote(const QString &note)
{
    clear();
    m_percent->setText(note);
}

QString CheckResultPanel::scoreSentence() const
{
    return QTextDocumentFragment::fromHtml(m_percent->text()).toPlainText();
}

void CheckResultPanel::showResult(const practice::CheckResult &result)
{
    m_percent->setText(tr("<b>%1 %</b> score: %2 of %3 characters copied right, %4 written "
                          "extra (an extra counts as an error).")
                           .arg(result.scorePercent(), 0, 'f', 1)
                           .arg(result.charactersCorrect)
                           .arg(result.charactersSent)
                           .arg(result.charactersExtra));
    m_comparison->setHtml(comparisonHtml(result, kComparisonColumns));
    m_table->setRowCount(int(result.characters.size()));
    m_table->setFocusPolicy(Qt::StrongFocus);
    int row = 0;
    for (const auto &[character, tally] : result.characters) {
        QStringList mistakes;
        for (const auto &[written, count] : tally.mistakenFor)
            mistakes << QStringLiteral("%1 \u00D7%2").arg(shownCharacter(written)).arg(count);
        const QStringList cells = {shownCharacter(character), QString::number(tally.sent),
                                   QString::number(tally.correct), QString::number(tally.missed),
                                   mistakes.join(QStringLiteral(", "))};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        ++row;
    }
}

} // namespace keyloft::app
