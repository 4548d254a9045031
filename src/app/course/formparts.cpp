#include "app/course/formparts.h"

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
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}

QString spacedOut(const QString &characters)
{
    QStringList list;
    for (const QChar ch : characters)
        list << QString(ch);
    return list.join(u' ');
}

} // namespace keyloft::app
