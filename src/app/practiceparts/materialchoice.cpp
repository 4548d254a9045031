/*
 * Ties a set of controls for practice text to the stored settings and turns them into a
 * MaterialRequest. load() reads the settings into m_loaded and the controls, settings() lays the
 * controls' present values over m_loaded, and request() narrows that to what the chosen kind can
 * use. The user's own callsigns are held as a path, not as a list, so their file is read when it
 * is chosen and again for a request. Changes are announced through changed(); nothing here writes
 * the settings back.
 */
#include "app/practiceparts/materialchoice.h"

#include "app/practiceparts/formparts.h"
#include "app/widgets/errorbox.h"
#include "practice/material/commonwords.h"
#include "practice/material/owncallsigns.h"
#include "shell/textfile.h"
#include "shell/usererror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>

namespace keyloft::app {

namespace {

using practice::ContestExchange;
using practice::MaterialKind;

// Bad lines named at most; the rest are counted.
constexpr qsizetype kProblemsShown = 5;

} // namespace

// Throws a UserError when the file can't be read or holds no callsign, so a list that is returned
// has at least one entry. Bad lines beside good ones are no error: they come back in problems for
// the caller to report.
practice::OwnCallsigns readOwnCallsigns(const QString &path)
{
    const shell::TextLoadResult file = shell::loadTextFile(path);
    if (!file.ok())
        throw shell::UserError(file.error);
    practice::OwnCallsigns own = practice::OwnCallsigns::parse(file.text);
    if (own.callsigns.isEmpty()) {
        QString message =
            QStringLiteral("No callsign in \"%1\"").arg(QDir::toNativeSeparators(path));
        // first() must not be asked for more entries than there are, hence the smaller of the two
        // counts.
        if (!own.problems.isEmpty())
            message +=
                QStringLiteral(":\n") +
                own.problems.first(std::min(kProblemsShown, own.problems.size())).join(u'\n');
        throw shell::UserError(message);
    }
    return own;
}

// The window owns this object, but the widgets start without a parent and get one when they are
// laid out. The seed's upper bound is cast to int because a spin box holds ints.
MaterialChoice::MaterialChoice(QString settingsPath, QWidget *window)
    : QObject(window), kind(new QComboBox),
      amount(namedSpinBox(QStringLiteral("amountSpin"), practice::MaterialRequest::kMinAmount,
                          practice::MaterialRequest::kMaxAmount, QString())),
      words(new QComboBox), lessonOnly(new QCheckBox), exchange(new QComboBox),
      ownCallsigns(new QLabel), loadOwn(new QPushButton(tr("L&oad..."))),
      forgetOwn(new QPushButton(tr("&Forget"))),
      seed(namedSpinBox(QStringLiteral("seedSpin"), 0, int(PracticeTextSettings::kMaxSeed),
                        QString())),
      newSeedButton(new QPushButton(tr("&New Seed"))), m_window(window),
      m_settingsPath(std::move(settingsPath))
{
    kind->setObjectName(QStringLiteral("kindCombo"));
    kind->setAccessibleName(tr("Kind of material"));
    // Each item carries its enumerator as data. load() finds items by that data and settings()
    // casts it back, so their order in the list is free.
    kind->addItem(tr("Common words"), int(MaterialKind::Words));
    kind->addItem(tr("Abbreviations and Q codes"), int(MaterialKind::Abbreviations));
    kind->addItem(tr("Callsigns"), int(MaterialKind::Callsigns));
    kind->addItem(tr("QSO texts"), int(MaterialKind::Qso));
    kind->addItem(tr("Contest exchanges"), int(MaterialKind::Contest));
    amount->setAccessibleName(tr("Amount"));
    words->setObjectName(QStringLiteral("wordsCombo"));
    words->setAccessibleName(tr("Words from"));
    // %L1 writes the size with the locale's digit grouping, while the data stays the plain number.
    for (const int size : practice::CommonWords::kListSizes)
        words->addItem(tr("the first %L1 words").arg(size), size);
    exchange->setObjectName(QStringLiteral("exchangeCombo"));
    exchange->setAccessibleName(tr("Exchange"));
    exchange->addItem(tr("5NN and a serial number"), int(ContestExchange::Style::Serial));
    exchange->addItem(tr("5NN and a CQ zone"), int(ContestExchange::Style::Zone));
    exchange->addItem(tr("5NN and a state or province"), int(ContestExchange::Style::State));
    lessonOnly->setObjectName(QStringLiteral("lessonOnlyCheck"));
    lessonOnly->setAccessibleName(tr("Only the course lesson's characters"));
    ownCallsigns->setObjectName(QStringLiteral("ownCallsignsLabel"));
    ownCallsigns->setAccessibleName(tr("Own callsigns"));
    ownCallsigns->setTextInteractionFlags(Qt::TextSelectableByMouse);
    loadOwn->setObjectName(QStringLiteral("btnLoadOwn"));
    loadOwn->setAccessibleName(tr("Load own callsigns"));
    forgetOwn->setObjectName(QStringLiteral("btnForgetOwn"));
    forgetOwn->setAccessibleName(tr("Forget own callsigns"));
    seed->setAccessibleName(tr("Seed"));
    seed->setAccessibleDescription(tr("The same seed makes the same text again"));
    newSeedButton->setObjectName(QStringLiteral("btnNewSeed"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in another field
    // could then press one of these.
    for (QPushButton *button : {loadOwn, forgetOwn, newSeedButton})
        button->setAutoDefault(false);

    // Runs before the connections below, so filling the controls does not send changed() once for
    // each of them.
    load();

    // Slots run in the order they were connected: followKind() has set the suffix and the enabled
    // controls before the changed() connected further down goes out for the same switch.
    connect(kind, &QComboBox::currentIndexChanged, this, &MaterialChoice::followKind);
    connect(newSeedButton, &QPushButton::clicked, this, &MaterialChoice::newSeed);
    connect(loadOwn, &QPushButton::clicked, this, [this] {
        const QString folder =
            m_ownCallsignsPath.isEmpty() ? QString() : QFileInfo(m_ownCallsignsPath).absolutePath();
        const QString path = QFileDialog::getOpenFileName(m_window, tr("Own Callsigns"), folder,
                                                          tr("Text Files (*.txt);;All Files (*)"));
        // A cancelled dialog gives an empty path and changes nothing. Loading may throw, which
        // must not leave a slot, so it runs guarded, and told() is sent only if the load returned.
        if (!path.isEmpty())
            runGuarded(m_window, [this, &path] { emit told(loadOwnCallsigns(path)); });
    });
    connect(forgetOwn, &QPushButton::clicked, this, [this] {
        // Cleared first, because showOwnCallsigns() takes the label's text and the state of the
        // Forget button from the path.
        m_ownCallsignsPath.clear();
        showOwnCallsigns();
        emit told(QString());
        emit changed();
    });
    for (QComboBox *box : {kind, words, exchange})
        connect(box, &QComboBox::currentIndexChanged, this, &MaterialChoice::changed);
    for (QSpinBox *box : {amount, seed})
        connect(box, &QSpinBox::valueChanged, this, &MaterialChoice::changed);
    connect(lessonOnly, &QCheckBox::toggled, this, &MaterialChoice::changed);
}

void MaterialChoice::load()
{
    m_loaded = PracticeSettings(m_settingsPath).practiceText();
    kind->setCurrentIndex(kind->findData(int(m_loaded.kind)));
    amount->setValue(m_loaded.amount);
    words->setCurrentIndex(words->findData(m_loaded.wordListSize));
    lessonOnly->setChecked(m_loaded.lessonOnly);
    exchange->setCurrentIndex(exchange->findData(int(m_loaded.contestStyle)));
    m_ownCallsignsPath = m_loaded.ownCallsignsPath;
    seed->setValue(int(m_loaded.seed));
    // Needed for request() too: it fills m_lessonCharacters, which a restricted text is drawn
    // from.
    followCourse();
    showOwnCallsigns();
    emit changed();
}

PracticeTextSettings MaterialChoice::settings() const
{
    // Starting from the loaded settings lets any field not set below keep its stored value.
    PracticeTextSettings s = m_loaded;
    s.kind = MaterialKind(kind->currentData().toInt());
    s.amount = amount->value();
    s.wordListSize = words->currentData().toInt();
    s.lessonOnly = lessonOnly->isChecked();
    s.contestStyle = ContestExchange::Style(exchange->currentData().toInt());
    s.ownCallsignsPath = m_ownCallsignsPath;
    s.seed = std::uint32_t(seed->value());
    return s;
}

practice::MaterialRequest MaterialChoice::request() const
{
    const PracticeTextSettings s = settings();
    practice::MaterialRequest request;
    request.kind = s.kind;
    request.amount = s.amount;
    request.wordListSize = s.wordListSize;
    // The box keeps its tick while a kind that can't be restricted disables it, so the kind is
    // asked again here; otherwise a hidden choice would still count.
    if (s.lessonOnly && practice::canRestrict(s.kind))
        request.onlyCharacters = m_lessonCharacters;
    request.seed = s.seed;
    request.contestStyle = s.contestStyle;
    // Reading the file anew takes in edits made since it was chosen. It also means that request()
    // can throw a UserError, for instance when the file has been moved away.
    if (s.kind == MaterialKind::Callsigns && !s.ownCallsignsPath.isEmpty())
        request.ownCallsigns = readOwnCallsigns(s.ownCallsignsPath).callsigns;
    return request;
}

QString MaterialChoice::loadOwnCallsigns(const QString &path)
{
    // Read before anything is changed: if this throws, the earlier path, the label and the request
    // stay as they were.
    const practice::OwnCallsigns own = readOwnCallsigns(path);
    m_ownCallsignsPath = path;
    showOwnCallsigns();
    emit changed();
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
        // With 7 bad lines the report names five and ends with "and 2 more."
        if (own.problems.size() > kProblemsShown)
            report += u'\n' + tr("and %1 more.").arg(own.problems.size() - kProblemsShown);
    }
    return report;
}

void MaterialChoice::newSeed()
{
    // Draws until the seed differs, since setValue() with the present value would emit no
    // valueChanged and the button would seem to do nothing. bounded() excludes its limit, so the +
    // 1 lets kMaxSeed itself be drawn.
    const int before = seed->value();
    int drawn = before;
    while (drawn == before)
        drawn = int(QRandomGenerator::global()->bounded(PracticeTextSettings::kMaxSeed + 1));
    seed->setValue(drawn);
}

// Controls that don't apply to the kind are disabled but keep their values, so going back to a
// kind finds its choices again. Forget also depends on the path, which is why showOwnCallsigns()
// ends by calling this.
void MaterialChoice::followKind()
{
    const auto current = MaterialKind(kind->currentData().toInt());
    words->setEnabled(current == MaterialKind::Words);
    lessonOnly->setEnabled(practice::canRestrict(current));
    exchange->setEnabled(current == MaterialKind::Contest);
    loadOwn->setEnabled(current == MaterialKind::Callsigns);
    forgetOwn->setEnabled(current == MaterialKind::Callsigns && !m_ownCallsignsPath.isEmpty());
    switch (current) {
    case MaterialKind::Words:
        amount->setSuffix(tr(" words"));
        break;
    case MaterialKind::Abbreviations:
        amount->setSuffix(tr(" abbreviations"));
        break;
    case MaterialKind::Callsigns:
        amount->setSuffix(tr(" callsigns"));
        break;
    case MaterialKind::Qso:
        amount->setSuffix(tr(" overs"));
        break;
    case MaterialKind::Contest:
        amount->setSuffix(tr(" exchanges"));
        break;
    }
}

void MaterialChoice::followCourse()
{
    // The course settings are read afresh, so a call after the course has moved on picks up its
    // present lesson.
    const practice::CourseLesson lesson = currentLesson(PracticeSettings(m_settingsPath).course());
    m_lessonCharacters = lesson.characters();
    lessonOnly->setText(tr("Only the course &lesson's characters (lesson %1: %2)")
                            .arg(lesson.lesson)
                            .arg(spacedOut(m_lessonCharacters)));
    // Its name is the short one; which characters they are, the screen reader says after.
    lessonOnly->setAccessibleDescription(
        tr("Lesson %1: %2").arg(lesson.lesson).arg(listed(m_lessonCharacters)));
}

void MaterialChoice::showOwnCallsigns()
{
    ownCallsigns->setText(m_ownCallsignsPath.isEmpty()
                              ? tr("none: callsigns are built")
                              : QDir::toNativeSeparators(m_ownCallsignsPath));
    // The accessible name set in the constructor stands in for the label's text, so the path is
    // given again as the description.
    ownCallsigns->setAccessibleDescription(ownCallsigns->text());
    followKind();
}

} // namespace keyloft::app
