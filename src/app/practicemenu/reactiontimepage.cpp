#include "app/practicemenu/reactiontimepage.h"

#include "app/practicemenu/chartparts.h"
#include "shell/historystats.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace keyloft::app {

namespace {

// Height of one character's row: room for its label in the window's 8-point face.
constexpr int kTimeRowHeight = 26;
// The chart's title, millisecond axis and margins.
constexpr int kTimeChromeHeight = 130;

} // namespace

ReactionTimePage::ReactionTimePage(QWidget *parent)
    : StatisticsPage(parent), m_stack(new QStackedWidget), m_emptyNote(new QLabel),
      m_view(makeChartView(QStringLiteral("reactionChart"))), m_scroll(new QScrollArea)
{
    setObjectName(QStringLiteral("reactionTimePage"));
    m_emptyNote->setObjectName(QStringLiteral("reactionEmptyNote"));
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_emptyNote->setText(tr("No drills yet. Take a drill (Practice > Character Drill...) and "
                            "its reaction times are shown here."));
    m_scroll->setObjectName(QStringLiteral("reactionScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->addWidget(m_emptyNote);
    m_stack->addWidget(m_scroll);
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
    QChart *chart = m_view->chart();
    clearChart(chart);
    if (reactions.isEmpty()) {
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
    chart->setTitle(tr("Reaction time per character, slowest first"));
    auto *bars = new QHorizontalBarSeries;
    bars->append(times);
    bars->setBarWidth(0.6);
    chart->addSeries(bars);
    chart->legend()->hide();
    auto *characterAxis = new QBarCategoryAxis;
    characterAxis->append(categories);
    characterAxis->setTitleText(tr("Character"));
    // The times head the chart, where the slowest are.
    auto *milliseconds = new QValueAxis;
    milliseconds->setRange(0, std::max(slowest, 100));
    milliseconds->setLabelFormat(QStringLiteral("%d"));
    milliseconds->applyNiceNumbers();
    milliseconds->setTitleText(tr("Milliseconds from the end of the sound to the answer"));
    chart->addAxis(characterAxis, Qt::AlignLeft);
    chart->addAxis(milliseconds, Qt::AlignTop);
    bars->attachAxis(characterAxis);
    bars->attachAxis(milliseconds);
    keepReadable(m_view, kTimeChromeHeight + kTimeRowHeight * int(categories.size()));
    // The chart scrolls down, never across: its scroll area is as wide as it.
    m_scroll->setMinimumWidth(m_view->minimumWidth() +
                              m_scroll->verticalScrollBar()->sizeHint().width());
    m_stack->setCurrentWidget(m_scroll);
}

} // namespace keyloft::app
