#include "app/practicemenu/practicetextwindow.h"

#include "app/course/coursestore.h"
#include "app/course/formparts.h"
#include "app/errorbox.h"
#include "practice/material/commonwords.h"
#include "practice/material/owncallsigns.h"
#include "shell/textfile.h"
#include "shell/usererror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace keyloft::app {

namespace {

using practice::ContestExchange;
using practice::MaterialKind;

// Bad lines named in the window at most; the rest are counted.
constexpr qsizetype kProblemsShown = 5;

// The learner's list read from path; throws when there is no callsign to use.
practice::OwnCallsigns readOwnCallsigns(const QString &path)
{
    const shell::TextLoadResult file = shell::loadTextFile(path);
    if (!file.ok())
        throw shell::UserError(file.error);
    practice::OwnCallsigns own = practice::OwnCallsigns::parse(file.text);
    if (own.callsigns.isEmpty()) {
        QString message =
            QStringLiteral("No callsign in \"%1\"").arg(QDir::toNativeSeparators(path));
        if (!own.problems.isEmpty())
            message +=
                QStringLiteral(":\n") +
                own.problems.first(std::min(kProblemsShown, own.problems.size())).join(u'\n');
        throw shell::UserError(message);
    }
    return own;
}

} // namespace

PracticeTextWindow::PracticeTextWindow(QString settingsPath, QWidget *parent)
    : QDialog(parent), m_settingsPath(std::move(settingsPath)), m_kind(new QComboBox),
      m_amount(namedSpinBox(QStringLiteral("amountSpin"), practice::MaterialRequest::kMinAmount,
                            practice::MaterialRequest::kMaxAmount, QString())),
      m_words(new QComboBox), m_exchange(new QComboBox), m_lessonOnly(new QCheckBox),
      m_ownCallsigns(new QLabel), m_loadOwn(new QPushButton(tr("L&oad..."))),
      m_forgetOwn(new QPushButton(tr("&Forget"))),
      m_seed(namedSpinBox(QStringLiteral("seedSpin"), 0, int(PracticeTextSettings::kMaxSeed),
                          QString())),
      m_replace(new QRadioButton(tr("&Replace the text"))),
      m_append(new QRadioButton(tr("Append at the &end"))), m_status(new QLabel)
{
    setObjectName(QStringLiteral("PracticeTextWindow"));
    setWindowTitle(tr("Practice Text"));
    setWindowModality(Qt::ApplicationModal);

    m_kind->setObjectName(QStringLiteral("kindCombo"));
    m_kind->addItem(tr("Common words"), int(MaterialKind::Words));
    m_kind->addItem(tr("Abbreviations and Q codes"), int(MaterialKind::Abbreviations));
    m_kind->addItem(tr("Callsigns"), int(MaterialKind::Callsigns));
    m_kind->addItem(tr("QSO texts"), int(MaterialKind::Qso));
    m_kind->addItem(tr("Contest exchanges"), int(MaterialKind::Contest));
    m_words->setObjectName(QStringLiteral("wordsCombo"));
    for (const int size : practice::CommonWords::kListSizes)
        m_words->addItem(tr("the first %L1 words").arg(size), size);
    m_exchange->setObjectName(QStringLiteral("exchangeCombo"));
    m_exchange->addItem(tr("5NN and a serial number"), int(ContestExchange::Style::Serial));
    m_exchange->addItem(tr("5NN and a CQ zone"), int(ContestExchange::Style::Zone));
    m_exchange->addItem(tr("5NN and a state or province"), int(ContestExchange::Style::State));
    m_lessonOnly->setObjectName(QStringLiteral("lessonOnlyCheck"));
    m_ownCallsigns->setObjectName(QStringLiteral("ownCallsignsLabel"));
    m_ownCallsigns->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_loadOwn->setObjectName(QStringLiteral("btnLoadOwn"));
    m_forgetOwn->setObjectName(QStringLiteral("btnForgetOwn"));
    m_replace->setObjectName(QStringLiteral("replaceRadio"));
    m_append->setObjectName(QStringLiteral("appendRadio"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    for (QPushButton *button : {m_loadOwn, m_forgetOwn})
        button->setAutoDefault(false);

    auto *newSeed = new QPushButton(tr("&New Seed"));
    newSeed->setObjectName(QStringLiteral("btnNewSeed"));
    newSeed->setAutoDefault(false);

    auto *grid = new QGridLayout;
    addFieldRow(grid, 0, 0, tr("&Kind:"), m_kind);
    grid->addWidget(m_kind, 0, 1, 1, 3);
    addFieldRow(grid, 1, 0, tr("&Amount:"), m_amount);
    addFieldRow(grid, 2, 0, tr("Wor&ds from:"), m_words);
    grid->addWidget(m_words, 2, 1, 1, 3);
    grid->addWidget(m_lessonOnly, 3, 1, 1, 4);
    addFieldRow(grid, 4, 0, tr("E&xchange:"), m_exchange);
    grid->addWidget(m_exchange, 4, 1, 1, 3);
    auto *ownCaption = new QLabel(tr("Own callsigns:"));
    grid->addWidget(ownCaption, 5, 0);
    grid->addWidget(m_ownCallsigns, 5, 1, 1, 2);
    auto *ownButtons = new QHBoxLayout;
    ownButtons->addWidget(m_loadOwn);
    ownButtons->addWidget(m_forgetOwn);
    grid->addLayout(ownButtons, 5, 3);
    addFieldRow(grid, 6, 0, tr("&Seed:"), m_seed);
    grid->addWidget(newSeed, 6, 2);
    auto *place = new QHBoxLayout;
    place->addWidget(m_replace);
    place->addWidget(m_append);
    place->addStretch();
    grid->addLayout(place, 7, 1, 1, 4);
    grid->setColumnStretch(4, 1);

    auto *writeButton = new QPushButton(tr("&Write"));
    writeButton->setObjectName(QStringLiteral("btnWrite"));
    writeButton->setDefault(true);
    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(writeButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_status, 1);
    layout->addLayout(buttons);

    const PracticeTextSettings stored = loadPracticeTextSettings(m_settingsPath);
    m_kind->setCurrentIndex(m_kind->findData(int(stored.kind)));
    m_amount->setValue(stored.amount);
    m_words->setCurrentIndex(m_words->findData(stored.wordListSize));
    m_lessonOnly->setChecked(stored.lessonOnly);
    m_exchange->setCurrentIndex(m_exchange->findData(int(stored.contestStyle)));
    m_ownCallsignsPath = stored.ownCallsignsPath;
    m_seed->setValue(int(stored.seed));
    (stored.append ? m_append : m_replace)->setChecked(true);
    followCourse();
    followKind();
    showOwnCallsigns();

    connect(m_kind, &QComboBox::currentIndexChanged, this, &PracticeTextWindow::followKind);
    connect(newSeed, &QPushButton::clicked, this, [this] {
        m_seed->setValue(
            int(QRandomGenerator::global()->bounded(PracticeTextSettings::kMaxSeed + 1)));
    });
    connect(m_loadOwn, &QPushButton::clicked, this, [this] {
        const QString folder =
            m_ownCallsignsPath.isEmpty() ? QString() : QFileInfo(m_ownCallsignsPath).absolutePath();
        const QString path = QFileDialog::getOpenFileName(this, tr("Own Callsigns"), folder,
                                                          tr("Text Files (*.txt);;All Files (*)"));
        if (!path.isEmpty())
            runGuarded(this, [this, &path] { loadOwnCallsigns(path); });
    });
    connect(m_forgetOwn, &QPushButton::clicked, this, [this] {
        m_ownCallsignsPath.clear();
        m_status->clear();
        showOwnCallsigns();
    });
    connect(writeButton, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { write(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

PracticeTextSettings PracticeTextWindow::settings() const
{
    PracticeTextSettings s;
    s.kind = MaterialKind(m_kind->currentData().toInt());
    s.amount = m_amount->value();
    s.wordListSize = m_words->currentData().toInt();
    s.lessonOnly = m_lessonOnly->isChecked();
    s.contestStyle = ContestExchange::Style(m_exchange->currentData().toInt());
    s.ownCallsignsPath = m_ownCallsignsPath;
    s.seed = std::uint32_t(m_seed->value());
    s.append = m_append->isChecked();
    return s;
}

practice::MaterialRequest PracticeTextWindow::request() const
{
    const PracticeTextSettings s = settings();
    practice::MaterialRequest request;
    request.kind = s.kind;
    request.amount = s.amount;
    request.wordListSize = s.wordListSize;
    if (s.lessonOnly && practice::canRestrict(s.kind))
        request.onlyCharacters = m_lessonCharacters;
    request.seed = s.seed;
    request.contestStyle = s.contestStyle;
    if (s.kind == MaterialKind::Callsigns && !s.ownCallsignsPath.isEmpty())
        request.ownCallsigns = readOwnCallsigns(s.ownCallsignsPath).callsigns;
    return request;
}

void PracticeTextWindow::loadOwnCallsigns(const QString &path)
{
    const practice::OwnCallsigns own = readOwnCallsigns(path);
    m_ownCallsignsPath = path;
    showOwnCallsigns();
    const QString file = QFileInfo(path).fileName();
    QString report = own.callsigns.size() == 1
                         ? tr("1 callsign read from %1.").arg(file)
                         : tr("%1 callsigns read from %2.").arg(own.callsigns.size()).arg(file);
    if (!own.problems.isEmpty()) {
        report +=
            u' ' + (own.problems.size() == 1 ? tr("1 line left out:")
                                             : tr("%1 lines left out:").arg(own.problems.size()));
        report +=
            u'\n' + own.problems.first(std::min(kProblemsShown, own.problems.size())).join(u'\n');
        if (own.problems.size() > kProblemsShown)
            report += u'\n' + tr("and %1 more.").arg(own.problems.size() - kProblemsShown);
    }
    m_status->setText(report);
}

void PracticeTextWindow::write()
{
    savePracticeTextSettings(m_settingsPath, settings());
    const practice::Material material = practice::makeMaterial(request());
    if (!material.ok())
        throw shell::UserError(material.error);
    emit writeRequested(material.text, settings().kind, m_append->isChecked());
    accept();
}

void PracticeTextWindow::showEvent(QShowEvent *event)
{
    followCourse();
    QDialog::showEvent(event);
}

void PracticeTextWindow::done(int result)
{
    savePracticeTextSettings(m_settingsPath, settings());
    QDialog::done(result);
}

void PracticeTextWindow::followKind()
{
    const auto kind = MaterialKind(m_kind->currentData().toInt());
    m_words->setEnabled(kind == MaterialKind::Words);
    m_lessonOnly->setEnabled(practice::canRestrict(kind));
    m_exchange->setEnabled(kind == MaterialKind::Contest);
    m_loadOwn->setEnabled(kind == MaterialKind::Callsigns);
    m_forgetOwn->setEnabled(kind == MaterialKind::Callsigns && !m_ownCallsignsPath.isEmpty());
    switch (kind) {
    case MaterialKind::Words:
        m_amount->setSuffix(tr(" words"));
        break;
    case MaterialKind::Abbreviations:
        m_amount->setSuffix(tr(" abbreviations"));
        break;
    case MaterialKind::Callsigns:
        m_amount->setSuffix(tr(" callsigns"));
        break;
    case MaterialKind::Qso:
        m_amount->setSuffix(tr(" overs"));
        break;
    case MaterialKind::Contest:
        m_amount->setSuffix(tr(" exchanges"));
        break;
    }
}

void PracticeTextWindow::followCourse()
{
    const practice::CourseLesson lesson = currentLesson(loadCourseSettings(m_settingsPath));
    m_lessonCharacters = lesson.characters();
    m_lessonOnly->setText(tr("Only the course &lesson's characters (lesson %1: %2)")
                              .arg(lesson.lesson)
                              .arg(spacedOut(m_lessonCharacters)));
}

void PracticeTextWindow::showOwnCallsigns()
{
    m_ownCallsigns->setText(m_ownCallsignsPath.isEmpty()
                                ? tr("none: callsigns are built")
                                : QDir::toNativeSeparators(m_ownCallsignsPath));
    followKind();
}

} // namespace keyloft::app
