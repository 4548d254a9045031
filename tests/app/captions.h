#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// The visible labels and buttons of window whose caption does not fit the room that
// the control gives it, as "name: caption": text a user would see cut off.
inline QStringList clippedCaptions(const QWidget *window)
{
    QStringList clipped;
    const auto check = [&](const QWidget *control, const QString &text, const QRect &room) {
        const QSize needed = control->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            clipped << QStringLiteral("%1: %2").arg(control->objectName(), text);
    };
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window) && !label->text().isEmpty() && !label->wordWrap())
            check(label, label->text(), label->contentsRect());
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        check(button, button->text(),
              button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button));
    }
    return clipped;
}
