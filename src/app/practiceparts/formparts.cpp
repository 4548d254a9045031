/*
 * Makes small form widgets and the text shown in them. The widgets are created without a parent,
 * so they get an owner only when their layout is set on a window.
 */
#include "app/practiceparts/formparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>

namespace keyloft::app {

QSpinBox *namedSpinBox(const QString &name, int min, int max, const QString &suffix)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(min, max);
    box->setSuffix(suffix);
    return box;
}

void addFieldRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    // An ampersand in the caption becomes a shortcut key only through the buddy: pressing it moves
    // the focus to field.
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}

namespace {

QStringList each(const QString &characters)
{
    QStringList list;
    for (const QChar ch : characters)
        list << QString(ch);
    return list;
}

} // namespace

QString spacedOut(const QString &characters)
{
    return each(characters).join(u' ');
}

QString listed(const QString &characters)
{
    return each(characters).join(QStringLiteral(", "));
}

QLabel *bandLabel()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("bandLabel"));
    label->setWordWrap(true);
    label->setVisible(false);
    return label;
}

void showBand(QLabel *label, const QString &summary)
{
    label->setText(summary);
    // An empty summary hides the label, so a layout leaves no gap for it.
    label->setVisible(!summary.isEmpty());
}

} // namespace keyloft::app
