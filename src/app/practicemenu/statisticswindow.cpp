#include "app/practicemenu/statisticswindow.h"

#include "app/course/coursecharts.h"
#include "shell/historyfile.h"
#include "shell/historystats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <map>

namespace keyloft::app {

namespace {

using RunKind = shell::HistoryRecord::RunKind;

QString characterText(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

QValueAxis *percentAxis()
{
    auto *axis = new QValueAxis;
    axis->setRange(0, 100);
    axis->setLabelFormat(QStringLiteral("%d %"));
    axis->setTickCount(6);
    return axis;
}

// A removed axis is the caller's to delete.
void clearAxes(QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QChartView *makeView(const QString &name)
{
    auto *view = new QChartView(new QChart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

} // namespace

StatisticsWindow::StatisticsWindow(QString historyPath, QWidget *parent)
    : QDialog(parent), m_historyPath(std::move(historyPath)), m_kind(new QComboBox),
      m_lastChecks(new QSpinBox), m_summary(new QLabel),
      m_characterView(makeView(QStringLiteral("characterChart"))),
      m_sessionView(makeView(QStringLiteral("sessionChart")))
{
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(tr("Statistics"));
    setSizeGripEnabled(true);

    m_kind->setObjectName(QStringLiteral("kindFilter"));
    m_kind->addItem(tr("All runs"));
    m_kind->addItem(tr("Letters"), int(RunKind::Letters));
    m_kind->addItem(tr("Numbers"), int(RunKind::Numbers));
    m_kind->addItem(tr("Mixed"), int(RunKind::Mixed));
    m_kind->addItem(tr("Text"), int(RunKind::Text));
    m_kind->addItem(tr("Course"), int(RunKind::Course));
    m_lastChecks->setObjectName(QStringLiteral("lastChecks"));
    m_lastChecks->setRange(1, 1000);
    m_lastChecks->setValue(10);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);

    auto *choices = new QFormLayout;
    choices->addRow(tr("&Runs:"), m_kind);
    choices->addRow(tr("&Recent checks:"), m_lastChecks);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StatisticsWindow::redraw);
    connect(m_lastChecks, &QSpinBox::valueChanged, this, &StatisticsWindow::redraw);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_summary);
    layout->addWidget(m_characterView, 3);
    layout->addWidget(m_courseCharts = new CourseCharts(m_sessionView), 2);
    layout->addWidget(buttons);
    resize(720, 640);
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    reload();
    QDialog::showEvent(event);
}

void StatisticsWindow::reload()
{
    const shell::HistoryReadResult read = shell::loadHistory(m_historyPath);
    m_records = read.records;
    QString note;
    if (read.status == shell::HistoryReadResult::Status::Newer)
        note = tr("The history was written by a later version of Keyloft and cannot be shown.");
    else if (!read.ok())
        note = tr("The history file cannot be read.");
    else if (read.skippedLines > 0)
        note = read.skippedLines == 1
                   ? tr("1 damaged line of the history was skipped.")
                   : tr("%1 damaged lines of the history were skipped.").arg(read.skippedLines);
    m_readNote = note;
    redraw();
}

QList<shell::HistoryRecord> StatisticsWindow::shownRecords() const
{
    const QVariant kind = m_kind->currentData();
    if (!kind.isValid())
        return m_records;
    QList<shell::HistoryRecord> shown;
    for (const shell::HistoryRecord &record : m_records) {
        if (int(record.kind) == kind.toInt())
            shown << record;
    }
    return shown;
}

void StatisticsWindow::redraw()
{
    const QList<shell::HistoryRecord> records = shownRecords();
    const int last = m_lastChecks->value();
    const QList<shell::CharacterAccuracy> recent = shell::characterAccuracy(records, last);
    const QList<shell::CharacterAccuracy> allTime = shell::characterAccuracy(records);

    qint64 characters = 0;
    for (const shell::HistoryRecord &record : records)
        characters += record.sent;
    QString summary =
        records.isEmpty() ? tr("No checks yet. Check a copy (Practice > Check Copy...) "
                               "and its results are kept here.")
        : records.size() == 1
            ? tr("1 check, %1 characters sent.").arg(characters)
            : tr("%1 checks, %2 characters sent.").arg(records.size()).arg(characters);
    if (!m_readNote.isEmpty())
        summary += QLatin1Char(' ') + m_readNote;
    m_summary->setText(summary);

    // Per character: most missed in the recent checks first.
    m_charted.clear();
    auto *recentSet = new QBarSet(last == 1 ? tr("Last check") : tr("Last %1 checks").arg(last));
    auto *allTimeSet = new QBarSet(tr("All time"));
    std::map<char32_t, double> allTimeAccuracy;
    for (const shell::CharacterAccuracy &ever : allTime)
        allTimeAccuracy[ever.character] = ever.accuracy();
    for (const shell::CharacterAccuracy &character : recent) {
        m_charted << characterText(character.character);
        *recentSet << 100.0 * character.accuracy();
        // Every character of the recent checks is among all of them.
        *allTimeSet << 100.0 * allTimeAccuracy[character.character];
    }
    auto *bars = new QBarSeries;
    bars->append(recentSet);
    bars->append(allTimeSet);
    QChart *characterChart = m_characterView->chart();
    characterChart->removeAllSeries();
    clearAxes(characterChart);
    characterChart->setTitle(tr("Accuracy per character, most missed first"));
    characterChart->addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append(m_charted);
    characterChart->addAxis(categories, Qt::AlignBottom);
    characterChart->addAxis(percentAxis(), Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(characterChart->axes(Qt::Vertical).constFirst());
    characterChart->legend()->setAlignment(Qt::AlignBottom);
    m_courseCharts->showRecords(records);

    // Each check's accuracy over time.
    auto *line = new QLineSeries;
    auto *points = new QScatterSeries;
    line->setName(tr("Copied correctly"));
    points->setMarkerSize(7);
    for (const shell::CheckAccuracy &check : shell::accuracyOverTime(records)) {
        const auto at = double(check.time.toMSecsSinceEpoch());
        line->append(at, check.percent());
        points->append(at, check.percent());
    }
    QChart *sessionChart = m_sessionView->chart();
    sessionChart->removeAllSeries();
    clearAxes(sessionChart);
    sessionChart->setTitle(tr("Accuracy of each check"));
    sessionChart->addSeries(line);
    sessionChart->addSeries(points);
    sessionChart->legend()->hide();
    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("dd MMM hh:mm"));
    time->setTickCount(5);
    if (!records.isEmpty()) {
        const QDateTime first = records.constFirst().time.toLocalTime();
        const QDateTime lastTime = records.constLast().time.toLocalTime();
        // One check alone still gets a span to stand in.
        time->setRange(first.addSecs(-1800), std::max(lastTime, first).addSecs(1800));
    }
    auto *percent = percentAxis();
    sessionChart->addAxis(time, Qt::AlignBottom);
    sessionChart->addAxis(percent, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(time);
        series->attachAxis(percent);
    }
}

} // namespace keyloft::app
