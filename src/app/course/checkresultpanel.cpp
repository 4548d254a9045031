#include "app/course/checkresultpanel.h"

#include "app/practicemenu/checkcopywindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace keyloft::app {

namespace {

QString characterText(char32_t code)
{
    return code == U' ' ? QStringLiteral("\u2423") : QString::fromUcs4(&code, 1);
}

} // namespace

CheckResultPanel::CheckResultPanel(QWidget *parent)
    : QWidget(parent), m_percent(new QLabel), m_comparison(new QTextBrowser),
      m_table(new QTableWidget(0, 5))
{
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_comparison->setObjectName(QStringLiteral("comparison"));
    m_comparison->setAccessibleName(tr("Sent above, copied below"));
    m_comparison->setFocusPolicy(Qt::NoFocus);
    m_table->setObjectName(QStringLiteral("characterTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Character"), tr("Sent"), tr("Right"), tr("Missed"), tr("Mistaken for")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_percent);
    layout->addWidget(m_comparison, 2);
    layout->addWidget(m_table, 3);
}

void CheckResultPanel::clear()
{
    m_percent->clear();
    m_comparison->clear();
    m_table->setRowCount(0);
}

void CheckResultPanel::showResult(const practice::CheckResult &result)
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
