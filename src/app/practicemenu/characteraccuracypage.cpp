#include "app/practicemenu/characteraccuracypage.h"

#include "app/practicemenu/chartparts.h"
#include "shell/historystats.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <map>

namespace keyloft::app {

namespace {

// Height of one character's row: room for its label in the window's 8-point face and
// two bars that can be told apart.
constexpr int kRowHeight = 26;
// The chart's title, legend, percentage axis and margins.
constexpr int kChromeHeight = 150;

QString characterText(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// Percent to one decimal: the figure the bar's label shows.
double percentOf(double accuracy)
{
    return std::round(accuracy * 1000.0) / 10.0;
}

} // namespace

CharacterAccuracyPage::CharacterAccuracyPage(QWidget *parent)
    : StatisticsPage(parent), m_view(makeChartView(QStringLiteral("characterChart"))),
      m_scroll(new QScrollArea)
{
    m_scroll->setObjectName(QStringLiteral("characterScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

void CharacterAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int lastChecks)
{
    const QList<shell::CharacterAccuracy> recent = shell::characterAccuracy(records, lastChecks);
    std::map<char32_t, double> allTime;
    for (const shell::CharacterAccuracy &ever : shell::characterAccuracy(records))
        allTime[ever.character] = ever.accuracy();

    m_charted.clear();
    auto *recentSet =
        new QBarSet(lastChecks == 1 ? tr("Last check") : tr("Last %1 checks").arg(lastChecks));
    auto *allTimeSet = new QBarSet(tr("All time"));
    QStringList categories;
    // Horizontal bars put the first category at the bottom: the most missed goes last.
    const QList<shell::CharacterAccuracy> mostMissedLast(recent.crbegin(), recent.crend());
    for (const shell::CharacterAccuracy &character : mostMissedLast) {
        const double recentPercent = percentOf(character.accuracy());
        // Every character of the recent checks is among all of them.
        const double allTimePercent = percentOf(allTime[character.character]);
        m_charted.prepend(characterText(character.character));
        // The figures stand in the label, where a bar of 0 % still shows them.
        // No-break spaces: the label is rich text, which would fold plain ones into one.
        categories << tr("%1\u00a0\u00a0\u00a0%2 % · %3 %")
                          .arg(m_charted.constFirst(), QString::number(recentPercent),
                               QString::number(allTimePercent));
        *recentSet << recentPercent;
        *allTimeSet << allTimePercent;
    }

    QChart *chart = m_view->chart();
    clearChart(chart);
    chart->setTitle(tr("Accuracy per character, most missed first"));
    auto *bars = new QHorizontalBarSeries;
    // The set listed first is drawn lowest in its row: all time under the recent one.
    bars->append(allTimeSet);
    bars->append(recentSet);
    bars->setBarWidth(0.8);
    chart->addSeries(bars);
    auto *characterAxis = new QBarCategoryAxis;
    characterAxis->append(categories);
    characterAxis->setTitleText(tr("Character"));
    // The percentages head the chart, where the most missed are.
    QValueAxis *percent = percentAxis(tr("Copied correctly"));
    chart->addAxis(characterAxis, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignTop);
    bars->attachAxis(characterAxis);
    bars->attachAxis(percent);
    // At the top, where it is seen, in the order of the figures and of the bars.
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setReverseMarkers(true);
    keepReadable(m_view, kChromeHeight + kRowHeight * int(categories.size()));
    // The chart scrolls down, never across: its scroll area is as wide as it.
    m_scroll->setMinimumWidth(m_view->minimumWidth() +
                              m_scroll->verticalScrollBar()->sizeHint().width());
}

} // namespace keyloft::app
