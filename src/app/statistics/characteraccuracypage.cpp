#include "app/statistics/characteraccuracypage.h"

#include "app/statistics/chartparts.h"
#include "app/statistics/scrollingbarchart.h"
#include "shell/historystats.h"

#include <QBarSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <map>

namespace keyloft::app {

namespace {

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
    : StatisticsPage(parent), m_views(new QStackedWidget),
      m_chart(new ScrollingBarChart(QStringLiteral("characterScroll"),
                                    QStringLiteral("characterChart"))),
      m_table(makeChartTable(QStringLiteral("characterAccuracyTable"),
                             {tr("Character"), tr("Recent checks"), tr("All time")}))
{
    m_views->addWidget(m_chart);
    m_views->addWidget(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
}

void CharacterAccuracyPage::showTables(bool tables)
{
    m_views->setCurrentWidget(tables ? static_cast<QWidget *>(m_table) : m_chart);
}

void CharacterAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int lastChecks)
{
    const QList<shell::CharacterAccuracy> recent = shell::characterAccuracy(records, lastChecks);
    std::map<char32_t, double> allTime;
    for (const shell::CharacterAccuracy &ever : shell::characterAccuracy(records))
        allTime[ever.character] = ever.accuracy();

    m_charted.clear();
    const QString recentName =
        lastChecks == 1 ? tr("Last check") : tr("Last %1 checks").arg(lastChecks);
    auto *recentSet = new QBarSet(recentName);
    auto *allTimeSet = new QBarSet(tr("All time"));
    QStringList categories;
    QList<QStringList> rows;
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
        rows.prepend({m_charted.constFirst(), tr("%1 %").arg(recentPercent),
                      tr("%1 %").arg(allTimePercent)});
    }

    // The percentages head the chart, where the most missed are; the set listed first
    // is drawn lowest in its row: all time under the recent one.
    const QString title = tr("Accuracy per character, most missed first");
    m_chart->draw({.title = title,
                   .categoryTitle = tr("Character"),
                   .categories = categories,
                   .sets = {allTimeSet, recentSet},
                   .barWidth = 0.8,
                   .values = percentAxis(tr("Copied correctly")),
                   .legend = true});
    m_table->setHorizontalHeaderItem(1, new QTableWidgetItem(recentName));
    fillChartTable(m_table, title, rows);
}

} // namespace keyloft::app
