#pragma once

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

// What a user could not read of a window as it stands on the screen, one line per part:
// "name: what is wrong". Each text is measured in the font its control draws it in.
// - a label whose text does not fit its room (wrapped: whose lines need more height);
// - a button, spin box, combo box or group box narrower than its text;
// - a tab whose caption is cut, or that is scrolled out of its bar;
// - a list, table or text box that hides text at its right edge behind a scroll bar, a
//   table column narrower than its caption, or a cell narrower or lower than its text;
// - a chart whose title, axis title or label is cut short ("..."), left out for want of
//   room, drawn over another text, or beyond the chart's edge.
namespace readable {

inline QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// Width and height of a label's text as QLabel lays it out, rich text too.
inline QSizeF labelTextSize(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextExpandTabs, label->text());
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    return {document.idealWidth(), document.size().height()};
}

inline void checkLabel(const QLabel *label, QStringList &faults)
{
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height())
            faults << QStringLiteral("%1: wrapped text needs %2 pixels of height, has %3")
                          .arg(nameOf(label))
                          .arg(label->heightForWidth(label->width()))
                          .arg(label->height());
        return;
    }
    const QSizeF needed = labelTextSize(label);
    if (needed.width() > room.width() + 0.5 || needed.height() > room.height() + 0.5)
        faults << QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
                      .arg(nameOf(label), label->text())
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(room.width())
                      .arg(room.height());
}

// A control that draws its own text: never narrower than it asks to be.
inline void checkControl(const QWidget *control, const QString &text, QStringList &faults)
{
    const QSize least = control->minimumSizeHint();
    if (control->width() < least.width() || control->height() < least.height())
        faults << QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
                      .arg(nameOf(control), text)
                      .arg(least.width())
                      .arg(least.height())
                      .arg(control->width())
                      .arg(control->height());
}

inline void checkComboBox(const QComboBox *combo, QStringList &faults)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
    if (needed > field.width())
        faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                      .arg(nameOf(combo), combo->currentText())
                      .arg(needed)
                      .arg(field.width());
}

inline void checkTabBar(const QTabBar *bar, QStringList &faults)
{
    // The bar asks for the room of every tab whole.
    if (bar->sizeHint().width() > bar->width())
        faults << QStringLiteral("%1: tabs need %2 pixels, have %3")
                      .arg(nameOf(bar))
                      .arg(bar->sizeHint().width())
                      .arg(bar->width());
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->isTabVisible(i) && !bar->rect().contains(bar->tabRect(i)))
            faults
                << QStringLiteral("%1: tab \"%2\" scrolled away").arg(nameOf(bar), bar->tabText(i));
    }
}

// A list or tree: each text in sight whole in its cell, beside its icon.
inline void checkItemView(const QAbstractItemView *view, QStringList &faults)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const auto *tree = qobject_cast<const QTreeView *>(view);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int icon = view->iconSize().isValid()
                         ? view->iconSize().width()
                         : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        for (int column = 0; column < model->columnCount(root); ++column) {
            if (tree && tree->isColumnHidden(column))
                continue;
            const QModelIndex index = model->index(row, column, root);
            const QString text = index.data().toString();
            const QRect cell = view->visualRect(index);
            if (text.isEmpty() || !cell.intersects(view->viewport()->rect()))
                continue;
            const bool hasIcon = !index.data(Qt::DecorationRole).isNull();
            const int room = cell.width() - 2 * margin - (hasIcon ? icon + 2 * margin : 0);
            const int needed = view->fontMetrics().horizontalAdvance(text);
            if (needed > room || cell.right() >= view->viewport()->width())
                faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                              .arg(nameOf(view), text)
                              .arg(needed)
                              .arg(room);
        }
    }
}

inline void checkScrollArea(const QAbstractScrollArea *area, QStringList &faults)
{
    if (area->horizontalScrollBar()->maximum() > 0)
        faults << QStringLiteral("%1: %2 pixels hidden at the right edge")
                      .arg(nameOf(area))
                      .arg(area->horizontalScrollBar()->maximum());
    if (const auto *view = qobject_cast<const QAbstractItemView *>(area);
        view && !qobject_cast<const QTableView *>(area)) {
        checkItemView(view, faults);
        return;
    }
    const auto *table = qobject_cast<const QTableView *>(area);
    if (!table)
        return;
    const QHeaderView *header = table->horizontalHeader();
    const QAbstractItemModel *model = table->model();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        if (header->sectionSize(column) < header->sectionSizeHint(column))
            faults << QStringLiteral("%1: caption \"%2\" needs %3 pixels, has %4")
                          .arg(nameOf(table), model->headerData(column, Qt::Horizontal).toString())
                          .arg(header->sectionSizeHint(column))
                          .arg(header->sectionSize(column));
    }
    // Each cell's text within its cell, on as many lines as the table wraps it to, and
    // the cell within the table's view.
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int flags = Qt::AlignLeft | (table->wordWrap() ? Qt::TextWordWrap : 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty() || header->isSectionHidden(column))
                continue;
            const QRect cell = table->visualRect(index);
            const QRect room = cell.adjusted(margin, 0, -margin, 0);
            const QRect needed = table->fontMetrics().boundingRect(
                QRect(0, 0, std::max(room.width(), 1), 100000), flags, text);
            if (needed.width() > room.width() || needed.height() > room.height() ||
                cell.right() >= table->viewport()->width())
                faults << QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6 from %7")
                              .arg(nameOf(table), text)
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(room.width())
                              .arg(room.height())
                              .arg(cell.left());
        }
    }
}

// Where the ink of a chart's text lies on the view: its one line from the baseline up to
// its tallest glyph and down to its lowest, turned with the text.
inline QRectF drawnRect(const QGraphicsTextItem *item, const QChartView *view)
{
    const QFontMetricsF metrics(item->font());
    const qreal margin = item->document()->documentMargin();
    const QRectF ink = metrics.tightBoundingRect(item->toPlainText())
                           .translated(margin, margin + metrics.ascent());
    return view->viewportTransform().mapRect(item->mapRectToScene(ink));
}

inline void checkChart(const QChartView *view, QStringList &faults)
{
    const QString chart = nameOf(view);
    for (const QAbstractAxis *axis : view->chart()->axes()) {
        if (axis->isVisible() && axis->labelsTruncated())
            faults << QStringLiteral("%1: labels of axis \"%2\" cut short")
                          .arg(chart, axis->titleText());
    }
    QList<const QGraphicsTextItem *> shown;
    for (const QGraphicsItem *item : view->scene()->items()) {
        const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
        if (!text || text->toPlainText().isEmpty())
            continue;
        // An axis label the chart hid for want of room, while its axis is drawn.
        if (!text->isVisible()) {
            if (text->parentItem() && text->parentItem()->isVisible())
                faults << QStringLiteral("%1: \"%2\" left out").arg(chart, text->toPlainText());
            continue;
        }
        shown << text;
        const QString plain = text->toPlainText();
        if (plain.endsWith(QStringLiteral("...")) || plain.endsWith(QChar(0x2026)))
            faults << QStringLiteral("%1: \"%2\" cut short").arg(chart, plain);
        if (!QRectF(view->viewport()->rect()).contains(drawnRect(text, view)))
            faults << QStringLiteral("%1: \"%2\" beyond the chart's edge").arg(chart, plain);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Two texts side by side run together unless a blank's width parts them.
        const qreal blank = QFontMetricsF(shown[i]->font()).horizontalAdvance(u' ');
        const QRectF one = drawnRect(shown[i], view).adjusted(-blank / 2, 0, blank / 2, 0);
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QRectF other = drawnRect(shown[j], view).adjusted(-blank / 2, 0, blank / 2, 0);
            if (one.intersects(other))
                faults << QStringLiteral("%1: \"%2\" and \"%3\" overlap")
                              .arg(chart, shown[i]->toPlainText(), shown[j]->toPlainText());
        }
    }
}

// Every part of window, shown as it stands, that cannot be read; empty when all can.
inline QStringList unreadableParts(const QWidget *window)
{
    QStringList faults;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (!label->text().isEmpty())
                checkLabel(label, faults);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (!button->text().isEmpty())
                checkControl(button, button->text(), faults);
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) {
            checkControl(spin, spin->text(), faults);
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            checkComboBox(combo, faults);
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            checkControl(group, group->title(), faults);
        } else if (const auto *bar = qobject_cast<const QTabBar *>(widget)) {
            checkTabBar(bar, faults);
        } else if (const auto *view = qobject_cast<const QChartView *>(widget)) {
            checkChart(view, faults);
        } else if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget)) {
            checkScrollArea(area, faults);
        }
    }
    return faults;
}

} // namespace readable
