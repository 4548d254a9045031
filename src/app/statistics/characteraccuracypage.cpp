#include "app/statistics/characteraccuracypage.h"

#include "app/statistics/chartparts.h"
#include "app/statistics/scrollingbarchart.h"
#include "shell/historystats.h"

#include <QBarSet>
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
    : StatisticsPage(parent), m_chart(new ScrollingBarChart(QStringLiteral("characterScroll"),
                                                            QStringLiteral("characterChart")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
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

    // The percentages head the chart, where the most missed are; the set listed first
    // is drawn lowest in its row: all time under the recent one.
    m_chart->draw({.title = tr("Accuracy per character, most missed first"),
                   .categoryTitle = tr("Character"),
                   .categories = categories,
                   .sets = {allTimeSet, recentSet},
                   .barWidth = 0.8,
                   .values = percentAxis(tr("Copied correctly")),
                   .legend = true});
}

} // namespace keyloft::app
