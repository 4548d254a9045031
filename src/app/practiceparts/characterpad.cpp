#include "app/practiceparts/characterpad.h"

#include "practice/characterpattern.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace keyloft::app {

CharacterPad::CharacterPad(QWidget *parent)
    : QWidget(parent), m_buttons(new QGridLayout), m_heard(new QLabel)
{
    setObjectName(QStringLiteral("characterPad"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Hear a character"));
    setAccessibleDescription(tr("Press a character's key to hear it with its dots and dashes"));
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(2);
    m_heard->setObjectName(QStringLiteral("heardPatternLabel"));
    m_heard->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The character heard stands beside the buttons, level with their first row, so that
    // the pad takes no more lines than its buttons.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_buttons);
    layout->addWidget(m_heard, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addStretch();
}

void CharacterPad::setCharacters(const QString &characters)
{
    if (characters == m_characters)
        return;
    m_characters = characters;
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QChar character = characters.at(i);
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("hear_%1").arg(character.unicode()));
        button->setText(character);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(tr("Hear %1").arg(character));
        button->setToolTip(tr("Hear %1: %2").arg(character, practice::drawnPattern(character)));
        connect(button, &QToolButton::clicked, this, [this, character] { emit chosen(character); });
        m_buttons->addWidget(button, int(i / kColumns), int(i % kColumns));
    }
    // The buttons stand side by side from the left.
    showHeard(QChar());
}

void CharacterPad::showHeard(QChar character)
{
    if (character.isNull()) {
        m_heard->clear();
        m_heard->setAccessibleName(QString());
        return;
    }
    m_heard->setText(QStringLiteral("%1   %2").arg(character, practice::drawnPattern(character)));
    m_heard->setAccessibleName(tr("%1: %2").arg(character, practice::spokenPattern(character)));
}

void CharacterPad::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text().toUpper();
    if (text.size() == 1 && m_characters.contains(text.at(0), Qt::CaseInsensitive) &&
        !text.at(0).isSpace()) {
        const qsizetype at = m_characters.indexOf(text.at(0), 0, Qt::CaseInsensitive);
        emit chosen(m_characters.at(at));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace keyloft::app
