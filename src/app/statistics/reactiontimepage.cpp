/*
 * Reduces the records to a median reaction time per character and shows these as horizontal bars
 * or as a table, or a note when there are none. The three sit in one stack: showRecords fills the
 * chart and the table and chooses the page, while showTables stores the choice in m_tables and
 * switches only when the note is not up. m_charted holds the characters of the latest call,
 * slowest first.
 */
#include "app/statistics/reactiontimepage.h"

#include "app/statistics/chartparts.h"
#include "app/statistics/scrollingbarchart.h"
#include "shell/historystats.h"

#include <QBarSet>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace keyloft::app {

ReactionTimePage::ReactionTimePage(QWidget *parent)
    : StatisticsPage(parent), m_stack(new QStackedWidget), m_emptyNote(new QLabel),
      m_chart(
          new ScrollingBarChart(QStringLiteral("reactionScroll"), QStringLiteral("reactionChart"))),
      m_table(makeChartTable(QStringLiteral("reactionTable"),
                             {tr("Character"), tr("Median reaction time")}))
{
    setObjectName(QStringLiteral("reactionTimePage"));
    m_emptyNote->setObjectName(QStringLiteral("reactionEmptyNote"));
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_emptyNote->setText(tr("No drills yet. Take a drill (Practice > Character Drill...) and "
                            "its reaction times are shown here."));
    // The first page added becomes the current one, so the note shows until showRecords finds
    // reaction times.
    m_stack->addWidget(m_emptyNote);
    m_stack->addWidget(m_chart);
    m_stack->addWidget(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

void ReactionTimePage::showTables(bool tables)
{
    m_tables = tables;
    if (m_stack->currentWidget() != m_emptyNote)
        m_stack->setCurrentWidget(tables ? static_cast<QWidget *>(m_table) : m_chart);
}

void ReactionTimePage::showRecords(const QList<shell::HistoryRecord> &records, int /*lastChecks*/)
{
    const QList<shell::CharacterReaction> reactions = shell::reactionTimes(records);
    m_onlyDrills =
        std::all_of(records.cbegin(), records.cend(), [](const shell::HistoryRecord &record) {
            return record.kind == shell::HistoryRecord::RunKind::Drill;
        });

    m_charted.clear();
    if (reactions.isEmpty()) {
        m_chart->clear();
        m_table->setRowCount(0);
        m_stack->setCurrentWidget(m_emptyNote);
        return;
    }

    QStringList categories;
    QList<qreal> values;
    QList<QStringList> rows;
    int slowest = 0;
    for (const shell::CharacterReaction &character : reactions) {
        // The character is a single code point, not a terminated string, so the length 1 has to be
        // given.
        m_charted << QString::fromUcs4(&character.character, 1);
        rows.append({m_charted.constLast(), tr("%1 ms").arg(character.medianMs)});
        // Horizontal bars put the first category at the bottom: the slowest goes last.
        // No-break spaces: the label is rich text, which would fold plain ones into one.
        categories.prepend(tr("%1\u00a0\u00a0\u00a0%2\u00a0ms")
                               .arg(m_charted.constLast(), QString::number(character.medianMs)));
        // Prepended in step with categories, as bar and label are paired by position: A at 900 and
        // B at 400 give the labels B, A and the values 400, 900, while the table lists A, B.
        values.prepend(character.medianMs);
        slowest = std::max(slowest, character.medianMs);
    }

    auto *times = new QBarSet(tr("Reaction time"));
    times->append(values);
    // The times head the chart, where the slowest are.
    auto *milliseconds = new QValueAxis;
    // A slowest time of 80 still gives 0 to 100 and one of 850 gives 0 to 850, before
    // applyNiceNumbers rounds the range.
    milliseconds->setRange(0, std::max(slowest, 100));
    milliseconds->setLabelFormat(QStringLiteral("%d"));
    milliseconds->applyNiceNumbers();
    milliseconds->setTitleText(tr("Milliseconds from the end of the sound to the answer"));
    const QString title = tr("Reaction time per character, slowest first");
    // The bar set and the value axis pass to the chart, whose next drawing deletes them; both are
    // therefore made anew on each call.
    m_chart->draw({.title = title,
                   .categoryTitle = tr("Character"),
                   .categories = categories,
                   .sets = {times},
                   .barWidth = 0.6,
                   .values = milliseconds,
                   .legend = false});
    fillChartTable(m_table, title, rows);
    m_stack->setCurrentWidget(m_tables ? static_cast<QWidget *>(m_table) : m_chart);
}

} // namespace keyloft::app
