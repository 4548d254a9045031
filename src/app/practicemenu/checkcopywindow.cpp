#include "app/practicemenu/checkcopywindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace keyloft::app {

namespace {

using Op = practice::CheckStep::Op;

QString runName(practice::RunRecord::Kind kind)
{
    using Kind = practice::RunRecord::Kind;
    switch (kind) {
    case Kind::Letters:
        return CheckCopyWindow::tr("Letters");
    case Kind::Numbers:
        return CheckCopyWindow::tr("Numbers");
    case Kind::Mixed:
        return CheckCopyWindow::tr("Mixed");
    case Kind::Text:
        return CheckCopyWindow::tr("Text");
    case Kind::None:
        break;
    }
    return {};
}

QString characterText(char32_t code)
{
    return code == U' ' ? QStringLiteral("\u2423") : QString::fromUcs4(&code, 1);
}

// One cell of the comparison: a character, escaped, in the style of its step.
QString cell(char32_t code, const char *style)
{
    const QString text = code == 0 ? QStringLiteral("\u00B7") : characterText(code);
    const QString escaped = code == U' ' ? QStringLiteral("&nbsp;") : text.toHtmlEscaped();
    return *style
               ? QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), escaped)
               : escaped;
}

constexpr const char *kWrongStyle = "color:#ffffff;background:#c00000";
constexpr const char *kMissedStyle = "color:#c00000;background:#ffd8d8;text-decoration:underline";
constexpr const char *kExtraStyle = "color:#ffffff;background:#d07000";

} // namespace

QString comparisonHtml(const practice::CheckResult &result, int columns)
{
    QString html = QStringLiteral("<div style=\"font-family:monospace\">");
    for (std::size_t start = 0; start < result.steps.size(); start += std::size_t(columns)) {
        QString sent, written;
        const std::size_t end = std::min(result.steps.size(), start + std::size_t(columns));
        for (std::size_t i = start; i < end; ++i) {
            const practice::CheckStep &step = result.steps[i];
            switch (step.op) {
            case Op::Correct:
                sent += cell(step.sent, "");
                // A sign written as one character ("+" for AR) shows it once.
                written += step.continuesSign ? cell(U' ', "") : cell(step.written, "");
                break;
            case Op::Wrong:
                sent += cell(step.sent, kWrongStyle);
                written += cell(step.written, kWrongStyle);
                break;
            case Op::Missed:
                sent += cell(step.sent, kMissedStyle);
                written += cell(0, kMissedStyle);
                break;
            case Op::Extra:
                sent += cell(0, kExtraStyle);
                written += cell(step.written, kExtraStyle);
                break;
            }
        }
        html += QStringLiteral("<pre style=\"margin:0\">%1\n%2</pre><br>").arg(sent, written);
    }
    return html + QStringLiteral("</div>");
}

CheckCopyWindow::CheckCopyWindow(QWidget *parent)
    : QDialog(parent), m_runLabel(new QLabel), m_copy(new QPlainTextEdit),
      m_checkButton(new QPushButton(tr("&Check"))), m_percent(new QLabel),
      m_comparison(new QTextBrowser), m_table(new QTableWidget(0, 5))
{
    setObjectName(QStringLiteral("CheckCopyWindow"));
    setWindowTitle(tr("Check Copy"));
    setSizeGripEnabled(true);

    m_runLabel->setObjectName(QStringLiteral("runLabel"));
    m_runLabel->setWordWrap(true);
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setPlaceholderText(tr("Type or paste what you copied here"));
    m_copy->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copy->setAccessibleName(tr("Your copy"));
    m_checkButton->setObjectName(QStringLiteral("btnCheck"));
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_percent->setWordWrap(true);
    m_comparison->setObjectName(QStringLiteral("comparison"));
    m_comparison->setAccessibleName(tr("Sent above, copied below"));
    m_table->setObjectName(QStringLiteral("characterTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Character"), tr("Sent"), tr("Right"), tr("Missed"), tr("Mistaken for")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);

    auto *copyLabel = new QLabel(tr("&Your copy:"));
    copyLabel->setBuddy(m_copy);
    // The main window's text area is where the runs write what they send: a copy typed
    // there is mixed with the sending, so this box is the one place for it.
    auto *copyPlace = new QLabel(tr("Type your copy in this box, not in the main window: its text "
                                    "area holds what the runs send, and is not checked."));
    copyPlace->setObjectName(QStringLiteral("copyPlace"));
    copyPlace->setWordWrap(true);
    auto *legend =
        new QLabel(tr("Sent above, your copy below. <span style=\"%1\">&nbsp;Wrong&nbsp;</span> "
                      "<span style=\"%2\">&nbsp;Missed&nbsp;</span> <span "
                      "style=\"%3\">&nbsp;Extra&nbsp;</span>")
                       .arg(QLatin1String(kWrongStyle), QLatin1String(kMissedStyle),
                            QLatin1String(kExtraStyle)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->addButton(m_checkButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_checkButton, &QPushButton::clicked, this, &CheckCopyWindow::check);
    // Ctrl+Enter checks from the copy box, where Enter alone starts a new line.
    auto *checkKeys = new QAction(this);
    checkKeys->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(checkKeys, &QAction::triggered, this, &CheckCopyWindow::check);
    addAction(checkKeys);
    m_checkButton->setToolTip(tr("Check your copy (Ctrl+Enter)"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_runLabel);
    layout->addWidget(copyLabel);
    layout->addWidget(copyPlace);
    layout->addWidget(m_copy, 2);
    layout->addWidget(m_percent);
    layout->addWidget(legend);
    layout->addWidget(m_comparison, 2);
    layout->addWidget(m_table, 3);
    layout->addWidget(buttons);
    resize(560, 620);
    setRun({});
}

// The copy stays: a student types it while the run sounds, and the run's end must not
// take it away.
void CheckCopyWindow::setRun(const practice::RunRecord &record)
{
    m_run = record;
    clearResult();
    const bool checkable = m_run.kind() != practice::RunRecord::Kind::None && !m_run.isEmpty();
    m_checkButton->setEnabled(checkable);
    const int count = int(m_run.characterCount());
    m_runLabel->setText(checkable ? (count == 1 ? tr("Last run: %1, 1 character sent.")
                                                : tr("Last run: %1, %2 characters sent."))
                                        .arg(runName(m_run.kind()))
                                        .arg(count)
                                  : tr("No run to check yet: send Letters, Numbers, Mixed or Text, "
                                       "copy what you hear, then type or paste your copy here."));
}

void CheckCopyWindow::showRunUnderWay()
{
    clearResult();
    m_checkButton->setEnabled(false);
    m_runLabel->setText(tr("A run is under way: copy what you hear. Check waits for the run "
                           "to end, then checks your copy against it."));
}

void CheckCopyWindow::focusCopy()
{
    m_copy->setFocus(Qt::OtherFocusReason);
}

void CheckCopyWindow::check()
{
    if (!m_checkButton->isEnabled())
        return;
    const practice::CheckResult result = practice::checkCopy(m_run, m_copy->toPlainText());
    // A check pressed before anything was typed says so, and counts for nothing.
    if (result.nothingWritten()) {
        clearResult();
        m_percent->setText(tr("Nothing to check yet: type or paste your copy in the box above."));
        m_copy->setFocus();
        return;
    }
    showResult(result);
    emit checked(result, m_run.kind());
}

void CheckCopyWindow::clearResult()
{
    m_percent->clear();
    m_comparison->clear();
    m_table->setRowCount(0);
}

void CheckCopyWindow::showResult(const practice::CheckResult &result)
{
    m_percent->setText(tr("<b>%1 %</b> copied correctly: %2 of %3 characters, %4 extra.")
                           .arg(result.percentCorrect(), 0, 'f', 1)
                           .arg(result.charactersCorrect)
                           .arg(result.charactersSent)
                           .arg(result.charactersExtra));
    m_comparison->setHtml(comparisonHtml(result));

    m_table->setRowCount(int(result.characters.size()));
    int row = 0;
    for (const auto &[character, tally] : result.characters) {
        QStringList mistakes;
        for (const auto &[written, count] : tally.mistakenFor)
            mistakes << QStringLiteral("%1 \u00D7%2").arg(characterText(written)).arg(count);
        const QStringList cells = {characterText(character), QString::number(tally.sent),
                                   QString::number(tally.correct), QString::number(tally.missed),
                                   mistakes.join(QStringLiteral(", "))};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        ++row;
    }
    m_table->resizeColumnsToContents();
}

} // namespace keyloft::app
