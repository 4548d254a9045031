#include "app/statistics/statisticswindow.h"

#include "app/statistics/characteraccuracypage.h"
#include "app/statistics/checkaccuracypage.h"
#include "app/statistics/coursecharts.h"
#include "app/statistics/racepage.h"
#include "app/statistics/reactiontimepage.h"
#include "app/statistics/snraccuracypage.h"
#include "app/widgets/combovalue.h"
#include "keying/bandconditions.h"
#include "shell/historyfile.h"
#include "shell/systemreason.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace keyloft::app {

namespace {

using RunKind = shell::HistoryRecord::RunKind;

// The error box's words for a file that could not be read, with its full stop.
QString readError(const QString &path, const shell::HistoryReadResult &read)
{
    using Status = shell::HistoryReadResult::Status;
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (read.status == Status::Newer) {
        return StatisticsWindow::tr("History file \"%1\" is of a later version of Keyloft "
                                    "and cannot be shown.")
            .arg(fullPath);
    }
    if (read.ok())
        return {};
    return StatisticsWindow::tr("Cannot read history file \"%1\". %2.")
        .arg(fullPath, shell::systemReason(read.error));
}

// One check in which each of characters was sent 1000 times and copied right 888.
shell::HistoryRecord checkOfEach(const QDateTime &time, RunKind kind, const QString &characters)
{
    shell::HistoryRecord record;
    record.time = time;
    record.kind = kind;
    for (const QChar character : characters) {
        record.characters[character.unicode()] = {1000, 888, 112, {}, {}};
        record.sent += 1000;
        record.correct += 888;
    }
    return record;
}

// A history whose charts take the most room: the widest characters with figures of
// the most digits, dates of a wide month, the course at a lesson of two digits, answers
// as slow as the drill allows, a race of the most points, and the band's whole range
// of noise. The pages draw it until the history is read, so that the window opens at a
// size at which the charts of a learner's history can be read; it is never shown.
QList<shell::HistoryRecord> widestHistory()
{
    const QString widest = QStringLiteral("W@");
    const QDateTime first(QDate(2000, 5, 20), QTime(20, 0), Qt::UTC);
    shell::HistoryRecord quiet = checkOfEach(first, RunKind::Letters, widest);
    quiet.snrTenthsDb = int(keying::BandConditions::Noise::kMinSnrDb * 10);
    shell::HistoryRecord loud = checkOfEach(first.addDays(8), RunKind::Text, widest);
    loud.snrTenthsDb = int(keying::BandConditions::Noise::kMaxSnrDb * 10);
    shell::HistoryRecord lesson = checkOfEach(first.addDays(4), RunKind::Course, widest);
    lesson.course = shell::CourseLessonFields{99, 20, 10};
    shell::HistoryRecord drill = checkOfEach(first.addDays(6), RunKind::Drill, widest);
    drill.drill = shell::DrillFields{20, 20};
    for (auto &[character, counts] : drill.characters)
        counts.reactionMs = 9999;
    shell::HistoryRecord race = checkOfEach(first.addDays(7), RunKind::Race, widest);
    race.race = {
        {QStringLiteral("DL/W9WWW/QRP"), QStringLiteral("DL/W9WWW/QRP"), 60, 9999, false, 99999}};
    return {quiet, lesson, drill, race, loud};
}

} // namespace

StatisticsWindow::StatisticsWindow(QString historyPath, QWidget *parent)
    : QDialog(parent), m_historyPath(std::move(historyPath)), m_kind(new QComboBox),
      m_lastChecks(new QSpinBox), m_tables(new QCheckBox(tr("Show &as tables"))),
      m_summary(new QLabel), m_stack(new QStackedWidget), m_emptyNote(new QLabel),
      m_tabs(new QTabWidget), m_characters(new CharacterAccuracyPage)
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
    m_kind->addItem(tr("Drill"), int(RunKind::Drill));
    // Text runs of the practice material.
    m_kind->addItem(tr("Common words"), int(RunKind::Words));
    m_kind->addItem(tr("Abbreviations"), int(RunKind::Abbreviations));
    m_kind->addItem(tr("Callsigns"), int(RunKind::Callsigns));
    m_kind->addItem(tr("QSO texts"), int(RunKind::Qso));
    m_kind->addItem(tr("Contest exchanges"), int(RunKind::Contest));
    m_kind->addItem(tr("Callsign races"), int(RunKind::Race));
    m_lastChecks->setObjectName(QStringLiteral("lastChecks"));
    m_lastChecks->setRange(1, 1000);
    m_lastChecks->setValue(10);
    m_lastChecks->setAccessibleDescription(
        tr("How many of the latest checks count as recent on the page of the characters"));
    m_tables->setObjectName(QStringLiteral("tablesCheck"));
    m_tables->setAccessibleDescription(
        tr("Shows the figures of every chart as a table, which a screen reader reads cell by "
           "cell"));
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_tabs->setObjectName(QStringLiteral("statisticsPages"));
    m_tabs->setAccessibleName(tr("Pages"));
    addPage(m_characters);
    addPage(new CheckAccuracyPage);
    addPage(new CourseCharts);
    addPage(new ReactionTimePage);
    addPage(new SnrAccuracyPage);
    addPage(new RacePage);
    // Every tab's caption whole, never scrolled out of sight.
    m_tabs->tabBar()->setUsesScrollButtons(false);
    for (StatisticsPage *page : std::as_const(m_pages))
        page->showRecords(widestHistory(), m_lastChecks->maximum());
    m_stack->addWidget(m_emptyNote);
    m_stack->addWidget(m_tabs);

    auto *choices = new QFormLayout;
    choices->addRow(tr("&Runs:"), m_kind);
    choices->addRow(tr("R&ecent checks:"), m_lastChecks);
    choices->addRow(QString(), m_tables);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StatisticsWindow::redraw);
    connect(m_lastChecks, &QSpinBox::valueChanged, this, &StatisticsWindow::redraw);
    connect(m_tables, &QCheckBox::toggled, this, [this](bool tables) {
        for (StatisticsPage *page : std::as_const(m_pages))
            page->showTables(tables);
    });
    connect(&m_loading, &QFutureWatcher<shell::HistoryReadResult>::finished, this, [this] {
        m_reading = false;
        if (std::exchange(m_reloadPending, false)) {
            reload();
            return;
        }
        showHistory(m_loading.result());
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_summary);
    layout->addWidget(m_stack, 1);
    layout->addWidget(buttons);
    resize(720, 640);
    describeComboValues(this);
}

void StatisticsWindow::addPage(StatisticsPage *page)
{
    m_pages << page;
    m_tabs->addTab(page, page->title());
}

QStringList StatisticsWindow::chartedCharacters() const
{
    return m_characters->chartedCharacters();
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    reload();
    QDialog::showEvent(event);
}

void StatisticsWindow::reload()
{
    if (m_reading) {
        m_reloadPending = true;
        return;
    }
    m_reading = true;
    if (!m_everShown) {
        m_summary->hide();
        m_emptyNote->setText(tr("Reading the history…"));
        m_stack->setCurrentWidget(m_emptyNote);
    }
    // The path is copied into the task: the window may go before the reading ends.
    m_loading.setFuture(QtConcurrent::run(&shell::loadHistory, m_historyPath));
}

void StatisticsWindow::showHistory(const shell::HistoryReadResult &read)
{
    m_records = read.records;
    m_readError = readError(m_historyPath, read);
    m_readNote = read.skippedLines == 0 ? QString()
                 : read.skippedLines == 1
                     ? tr("1 damaged line of the history was skipped.")
                     : tr("%1 damaged lines of the history were skipped.").arg(read.skippedLines);
    m_everShown = true;
    redraw();
    emit historyShown();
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
    if (records.isEmpty()) {
        m_summary->hide();
        QString note = !m_readError.isEmpty() ? m_readError
                       : !m_records.isEmpty()
                           ? tr("No checks of this kind.")
                           : tr("No checks yet. Check a copy (Practice > Check Copy...) and its "
                                "results are kept here.");
        if (m_readError.isEmpty() && !m_readNote.isEmpty())
            note += QLatin1Char(' ') + m_readNote;
        m_emptyNote->setText(note);
        m_stack->setCurrentWidget(m_emptyNote);
        return;
    }

    qint64 characters = 0;
    for (const shell::HistoryRecord &record : records)
        characters += record.sent;
    QString summary =
        records.size() == 1
            ? tr("1 check, %1 characters sent.").arg(characters)
            : tr("%1 checks, %2 characters sent.").arg(records.size()).arg(characters);
    if (!m_readNote.isEmpty())
        summary += QLatin1Char(' ') + m_readNote;
    m_summary->setText(summary);
    m_summary->show();
    const QVariant kind = m_kind->currentData();
    for (StatisticsPage *page : std::as_const(m_pages)) {
        page->showRecords(records, m_lastChecks->value());
        const std::optional<RunKind> only = page->onlyKind();
        const bool ofKindShown = !only || !kind.isValid() || int(*only) == kind.toInt();
        m_tabs->setTabVisible(m_tabs->indexOf(page), ofKindShown && page->hasContent());
    }
    // A page that has the records to itself comes to the front; a page hidden for
    // want of content gives way to the first.
    for (StatisticsPage *page : std::as_const(m_pages)) {
        if (page->isPreferred())
            m_tabs->setCurrentWidget(page);
    }
    if (!m_tabs->isTabVisible(m_tabs->currentIndex()))
        m_tabs->setCurrentIndex(0);
    m_stack->setCurrentWidget(m_tabs);
}

} // namespace keyloft::app
