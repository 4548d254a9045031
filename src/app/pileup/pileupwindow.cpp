#include "app/pileup/pileupwindow.h"

#include "app/practiceparts/formparts.h"
#include "keying/samplesource.h"
#include "practice/pileup/livepileup.h"
#include "practice/pileup/pileup.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace keyloft::app {

namespace {

using practice::PileupSettings;
using practice::PileupVerdict;

// Often enough for the set time to end the pileup on time as the learner sees it.
constexpr int kFollowMs = 100;

QTableWidget *table(const QString &name, const QStringList &headers, const QString &accessible)
{
    auto *t = new QTableWidget(0, static_cast<int>(headers.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    // Every column in sight, as wide as its caption and cells need.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->setAccessibleName(accessible);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        t->setItem(row, column, new QTableWidgetItem(cells[column]));
}

// The window is never made so narrow that a column is cut.
void keepColumnsWhole(QTableWidget *t)
{
    t->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    int columns = 0;
    for (int column = 0; column < t->columnCount(); ++column)
        columns += t->horizontalHeader()->sectionSize(column);
    t->setMinimumWidth(std::max(t->minimumWidth(), columns + 2 * t->frameWidth() +
                                                       t->verticalScrollBar()->sizeHint().width()));
}

// Wide enough from the start for the rows a pileup writes, so that the window, placed
// as it opens, does not grow past the screen's edge when they come. (The check's table
// is therefore shown, empty, from the start: a hidden one would not count.)
void makeRoomFor(QTableWidget *t, const QStringList &widest)
{
    t->setRowCount(1);
    setRow(t, 0, widest);
    keepColumnsWhole(t);
    t->setRowCount(0);
}

QString verdictText(PileupVerdict verdict)
{
    switch (verdict) {
    case PileupVerdict::Right:
        return PileupWindow::tr("right");
    case PileupVerdict::WrongCall:
        return PileupWindow::tr("wrong callsign");
    case PileupVerdict::WrongExchange:
        return PileupWindow::tr("wrong exchange");
    }
    return {};
}

} // namespace

PileupWindow::PileupWindow(QString settingsPath, int pitchHz, keying::SourcePlayer &player,
                           QWidget *parent)
    : QDialog(parent), m_settingsPath(std::move(settingsPath)), m_pitchHz(pitchHz),
      m_player(player),
      m_callers(namedSpinBox(QStringLiteral("callersSpin"), PileupSettings::kMinCallers,
                             PileupSettings::kMaxCallers, QString())),
      m_minWpm(namedSpinBox(QStringLiteral("minWpmSpin"), PileupSettings::kMinWpm,
                            PileupSettings::kMaxWpm, tr(" wpm"))),
      m_maxWpm(namedSpinBox(QStringLiteral("maxWpmSpin"), PileupSettings::kMinWpm,
                            PileupSettings::kMaxWpm, tr(" wpm"))),
      m_activity(namedSpinBox(QStringLiteral("activitySpin"), PileupSettings::kMinActivity,
                              PileupSettings::kMaxActivity, tr(" %"))),
      m_seed(namedSpinBox(QStringLiteral("seedSpin"), 0,
                          static_cast<int>(PileupWindowSettings::kMaxSeed), QString())),
      m_minutes(namedSpinBox(QStringLiteral("minutesSpin"), PileupWindowSettings::kMinMinutes,
                             PileupWindowSettings::kMaxMinutes, tr(" min"))),
      m_ownCall(new QLineEdit), m_settingsBox(new QWidget), m_band(bandLabel()),
      m_cq(new QPushButton(tr("C&Q (F1)"))), m_end(new QPushButton(tr("E&nd (Esc)"))),
      m_entryLabel(new QLabel), m_entry(new QLineEdit), m_status(new QLabel),
      m_log(table(QStringLiteral("logTable"), {tr("Callsign"), tr("Exchange")}, tr("Log"))),
      m_check(table(QStringLiteral("checkTable"),
                    {tr("Logged"), tr("Exchange"), tr("Sent"), tr("Exchange sent"), tr("Check")},
                    tr("Log checked"))),
      m_summary(new QLabel)
{
    setObjectName(QStringLiteral("PileupWindow"));
    setWindowTitle(tr("Pileup"));
    setSizeGripEnabled(true);

    m_callers->setAccessibleName(tr("Callers at once"));
    m_minWpm->setAccessibleName(tr("Slowest caller"));
    m_maxWpm->setAccessibleName(tr("Fastest caller"));
    m_activity->setAccessibleName(tr("Activity"));
    m_activity->setAccessibleDescription(
        tr("The chance that a free place fills after each CQ and each QSO"));
    m_seed->setAccessibleName(tr("Seed"));
    m_seed->setAccessibleDescription(tr("The same seed makes the same pileup again"));
    m_minutes->setAccessibleName(tr("Duration"));
    m_ownCall->setObjectName(QStringLiteral("ownCallEdit"));
    m_ownCall->setAccessibleName(tr("Your callsign"));
    m_ownCall->setMaxLength(12);
    m_cq->setObjectName(QStringLiteral("btnCq"));
    m_cq->setAccessibleName(tr("Call CQ"));
    m_cq->setAutoDefault(false);
    m_end->setObjectName(QStringLiteral("btnEnd"));
    m_end->setAccessibleName(tr("End the pileup"));
    m_end->setAutoDefault(false);
    m_entry->setObjectName(QStringLiteral("entryEdit"));
    m_entry->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_entryLabel->setObjectName(QStringLiteral("entryLabel"));
    m_entryLabel->setBuddy(m_entry);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(tr("Status"));
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setWordWrap(true);
    m_summary->setAccessibleName(tr("Result"));
    m_entry->installEventFilter(this);

    auto *grid = new QGridLayout(m_settingsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    addFieldRow(grid, 0, 0, tr("C&allers at once:"), m_callers);
    addFieldRow(grid, 0, 2, tr("Acti&vity:"), m_activity);
    addFieldRow(grid, 1, 0, tr("S&lowest:"), m_minWpm);
    addFieldRow(grid, 1, 2, tr("&Fastest:"), m_maxWpm);
    addFieldRow(grid, 2, 0, tr("See&d:"), m_seed);
    addFieldRow(grid, 2, 2, tr("D&uration:"), m_minutes);
    addFieldRow(grid, 3, 0, tr("Your ca&llsign:"), m_ownCall);
    grid->setColumnStretch(4, 1);

    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAccessibleName(tr("Close"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cq);
    buttons->addWidget(m_end);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *entryLine = new QHBoxLayout;
    entryLine->addWidget(m_entryLabel);
    entryLine->addWidget(m_entry, 1);

    auto *layout = new QVBoxLayout(this);
    // The settings keep the height their fields ask for; the tables give way.
    m_settingsBox->setMinimumHeight(m_settingsBox->sizeHint().height());
    layout->addWidget(m_settingsBox);
    layout->addWidget(m_band);
    layout->addLayout(buttons);
    layout->addLayout(entryLine);
    layout->addWidget(m_status);
    layout->addWidget(m_log, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_check, 2);

    const PileupWindowSettings kept = PracticeSettings(m_settingsPath).pileup();
    m_callers->setValue(kept.callers);
    m_minWpm->setValue(kept.minWpm);
    m_maxWpm->setValue(kept.maxWpm);
    m_activity->setValue(kept.activityPercent);
    m_seed->setValue(static_cast<int>(kept.seed));
    m_minutes->setValue(kept.minutes);
    m_ownCall->setText(kept.ownCall);
    // The range stays a range whichever end moves.
    connect(m_minWpm, &QSpinBox::valueChanged, this,
            [this](int wpm) { m_maxWpm->setValue(std::max(m_maxWpm->value(), wpm)); });
    connect(m_maxWpm, &QSpinBox::valueChanged, this,
            [this](int wpm) { m_minWpm->setValue(std::min(m_minWpm->value(), wpm)); });

    connect(m_cq, &QPushButton::clicked, this, &PileupWindow::callCq);
    connect(m_end, &QPushButton::clicked, this, &PileupWindow::end);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    m_follow.setInterval(kFollowMs);
    connect(&m_follow, &QTimer::timeout, this, &PileupWindow::follow);

    makeRoomFor(m_log, {QStringLiteral("DL/K1ABC/P"), QStringLiteral("5NN 12345")});
    makeRoomFor(m_check, {QStringLiteral("DL/K1ABC/P"), QStringLiteral("5NN 12345"),
                          QStringLiteral("DL/K1ABC/P"), QStringLiteral("5NN 12345"),
                          verdictText(PileupVerdict::WrongExchange)});
    m_end->setEnabled(false);
    showEntry();
    m_status->setText(tr("Press F1 to call CQ. Type a callsign you hear and press Enter, then "
                         "the exchange it sends and Enter. Escape ends."));
    resize(560, 640);
}

PileupWindow::~PileupWindow()
{
    if (m_sounding)
        m_player.clearSource();
}

void PileupWindow::setBand(const keying::BandConditions &conditions, const QString &summary)
{
    m_conditions = conditions;
    showBand(m_band, summary);
}

std::int64_t PileupWindow::now() const
{
    return m_player.audiblePosition() - m_origin;
}

void PileupWindow::start()
{
    PileupSettings settings;
    settings.callers = m_callers->value();
    settings.minWpm = m_minWpm->value();
    settings.maxWpm = m_maxWpm->value();
    settings.activityPercent = m_activity->value();
    settings.seed = static_cast<std::uint32_t>(m_seed->value());
    settings.ownCall = m_ownCall->text().trimmed().toUpper();
    settings.pitchHz = m_pitchHz;
    settings.sampleRate = m_player.sampleRate();
    saveSettings();

    m_live = std::make_shared<practice::LivePileup>(settings, m_conditions);
    m_origin = m_player.setSource(m_live);
    m_length = static_cast<std::int64_t>(m_minutes->value()) * 60 * settings.sampleRate;
    m_result.reset();
    m_expectsExchange = false;
    m_log->setRowCount(0);
    m_check->setRowCount(0);
    m_summary->clear();
    m_settingsBox->setEnabled(false);
    m_end->setEnabled(true);
    m_sounding = true;
    m_follow.start();
    emit soundingChanged(true);
}

void PileupWindow::callCq()
{
    if (!isUnderWay()) {
        if (!m_startBlocked.isEmpty()) {
            m_status->setText(m_startBlocked);
            return;
        }
        if (m_sounding)
            releaseSound();
        start();
    }
    m_live->callCq(now());
    m_expectsExchange = false;
    m_entry->clear();
    showEntry();
    m_status->setText(tr("CQ sent."));
    m_entry->setFocus();
}

void PileupWindow::enter(bool asCallsign)
{
    if (!isUnderWay())
        return;
    const QString text = m_entry->text().trimmed().toUpper();
    if (m_expectsExchange && !asCallsign) {
        if (text.isEmpty())
            return;
        if (m_live->sendExchange(now(), text)) {
            m_status->setText(tr("%1 logged.").arg(m_answered));
            m_expectsExchange = false;
            showLog();
        }
    } else {
        using Kind = practice::CallsignMatch::Kind;
        const Kind kind = m_live->answer(now(), text);
        // Only what the callers did is heard; the window says no more than a station
        // on the air would know.
        m_expectsExchange = !text.isEmpty() && !text.contains(u'?');
        m_answered = text;
        m_status->setText(kind == Kind::Nobody ? tr("Nobody is calling: call CQ (F1).")
                          : m_expectsExchange
                              ? tr("Sent %1: copy the exchange.").arg(text)
                              : tr("Sent %1: the callers it fits call again.")
                                    .arg(text.isEmpty() ? QStringLiteral("?") : text));
    }
    m_entry->clear();
    showEntry();
}

void PileupWindow::end()
{
    if (!isUnderWay())
        return;
    m_result = m_live->end(now());
    m_expectsExchange = false;
    m_settingsBox->setEnabled(true);
    m_end->setEnabled(false);
    showEntry();
    showResult();
    m_status->setText(tr("The pileup has ended. F1 starts a new one."));
    follow();
}

void PileupWindow::follow()
{
    if (!m_live)
        return;
    const std::int64_t heard = now();
    if (isUnderWay() && heard >= m_length) {
        end();
        return;
    }
    if (m_result && m_sounding &&
        heard >= m_live->inspect([](const practice::Pileup &p) { return p.lastEnd(); }))
        releaseSound();
}

void PileupWindow::releaseSound()
{
    m_player.clearSource();
    m_sounding = false;
    m_follow.stop();
    emit soundingChanged(false);
}

void PileupWindow::showEntry()
{
    const QString caption =
        m_expectsExchange ? tr("&Exchange of %1:").arg(m_answered) : tr("Call&sign:");
    m_entryLabel->setText(caption);
    m_entry->setAccessibleName(m_expectsExchange ? tr("Exchange of %1").arg(m_answered)
                                                 : tr("Callsign"));
    m_entry->setEnabled(isUnderWay());
}

void PileupWindow::showLog()
{
    const QList<practice::PileupLogEntry> log =
        m_live->inspect([](const practice::Pileup &p) { return p.log(); });
    m_log->setRowCount(static_cast<int>(log.size()));
    for (int row = 0; row < log.size(); ++row)
        setRow(m_log, row, {log[row].call, log[row].exchange});
    keepColumnsWhole(m_log);
    m_log->scrollToBottom();
}

void PileupWindow::showResult()
{
    showLog();
    const auto [log, callers] = m_live->inspect([](const practice::Pileup &p) {
        return std::pair{p.log(), p.callers()};
    });
    const practice::PileupResult &result = *m_result;
    m_check->setRowCount(static_cast<int>(log.size()));
    for (int row = 0; row < log.size(); ++row) {
        const practice::PileupLogEntry &entry = log[row];
        const bool answered = entry.caller >= 0;
        const practice::PileupCaller *caller =
            answered ? &callers.at(static_cast<std::size_t>(entry.caller)) : nullptr;
        setRow(m_check, row,
               {entry.call, entry.exchange, caller ? caller->call : tr("nobody"),
                caller ? QStringLiteral("5NN ") + caller->exchange : QString(),
                verdictText(result.verdicts.value(row))});
    }
    keepColumnsWhole(m_check);
    const QString qsos = result.qsos() == 1 ? tr("1 QSO") : tr("%1 QSOs").arg(result.qsos());
    m_summary->setText(tr("%1: %2 right, %3 wrong callsign, %4 wrong exchange. "
                          "Rate: %5 QSOs per hour. Score: %6.")
                           .arg(qsos)
                           .arg(result.right)
                           .arg(result.wrongCall)
                           .arg(result.wrongExchange)
                           .arg(qRound(result.ratePerHour()))
                           .arg(result.score()));
}

void PileupWindow::saveSettings()
{
    PileupWindowSettings s;
    s.callers = m_callers->value();
    s.minWpm = m_minWpm->value();
    s.maxWpm = m_maxWpm->value();
    s.activityPercent = m_activity->value();
    s.seed = static_cast<std::uint32_t>(m_seed->value());
    s.minutes = m_minutes->value();
    s.ownCall = m_ownCall->text().trimmed().toUpper();
    PracticeSettings(m_settingsPath).setPileup(s);
}

bool PileupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enter(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PileupWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        callCq();
        return;
    case Qt::Key_Escape:
        // Escape ends the pileup rather than closing the window.
        if (isUnderWay())
            end();
        else
            close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The entry line takes Enter; elsewhere it would press a button by chance.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void PileupWindow::closeEvent(QCloseEvent *event)
{
    if (isUnderWay())
        end();
    if (m_sounding)
        releaseSound();
    QDialog::closeEvent(event);
}

} // namespace keyloft::app
