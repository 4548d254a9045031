#include "app/statistics/reactiontimepage.h"

#include "app/statistics/scrollingbarchart.h"
#include "shell/historystats.h"

#include <QBarSet>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace keyloft::app {

ReactionTimePage::ReactionTimePage(QWidget *parent)
    : StatisticsPage(parent), m_stack(new QStackedWidget), m_emptyNote(new QLabel),
      m_chart(
          new ScrollingBarChart(QStringLiteral("reactionScroll"), QStringLiteral("reactionChart")))
{
    setObjectName(QStringLiteral("reactionTimePage"));
    m_emptyNote->setObjectName(QStringLiteral("reactionEmptyNote"));
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_emptyNote->setText(tr("No drills yet. Take a drill (Practice > Character Drill...) and "
                            "its reaction times are shown here."));
    m_stack->addWidget(m_emptyNote);
    m_stack->addWidget(m_chart);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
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
        m_stack->setCurrentWidget(m_emptyNote);
        return;
    }

    QStringList categories;
    QList<qreal> values;
    int slowest = 0;
    for (const shell::CharacterReaction &character : reactions) {
        m_charted << QString::fromUcs4(&character.character, 1);
        // Horizontal bars put the first category at the bottom: the slowest goes last.
        // No-break spaces: the label is rich text, which would fold plain ones into one.
        categories.prepend(tr("%1\u00a0\u00a0\u00a0%2\u00a0ms")
                               .arg(m_charted.constLast(), QString::number(character.medianMs)));
        values.prepend(character.medianMs);
        slowest = std::max(slowest, character.medianMs);
    }

    auto *times = new QBarSet(tr("Reaction time"));
    times->append(values);
    // The times head the chart, where the slowest are.
    auto *milliseconds = new QValueAxis;
    milliseconds->setRange(0, std::max(slowest, 100));
    milliseconds->setLabelFormat(QStringLiteral("%d"));
    milliseconds->applyNiceNumbers();
    milliseconds->setTitleText(tr("Milliseconds from the end of the sound to the answer"));
    m_chart->draw({.title = tr("Reaction time per character, slowest first"),
                   .categoryTitle = tr("Character"),
                   .categories = categories,
                   .sets = {times},
                   .barWidth = 0.6,
                   .values = milliseconds,
                   .legend = false});
    m_stack->setCurrentWidget(m_chart);
}

} // namespace keyloft::app
