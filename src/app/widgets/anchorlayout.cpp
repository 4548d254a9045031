#include "app/widgets/anchorlayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace keyloft::app {

namespace {

// One direction of one child: its design start and length, and how it follows the
// parent's change of length delta.
struct Span
{
    int start;
    int length;
};

Span follow(int start, int length, bool nearEdge, bool farEdge, int delta)
{
    if (nearEdge && farEdge)
        return {start, length + delta};
    if (farEdge)
        return {start + delta, length};
    if (nearEdge)
        return {start, length};
    return {start + delta / 2, length};
}

} // namespace

AnchorLayout::AnchorLayout(const QSize &designSize, QWidget *parent)
    : QLayout(parent), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchorLayout::~AnchorLayout()
{
    for (const Entry &entry : std::as_const(m_entries))
        delete entry.item;
}

void AnchorLayout::addWidget(QWidget *widget, const QRect &designGeometry, Anchors anchors)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), designGeometry, anchors, false});
    invalidate();
}

void AnchorLayout::addWidget(QWidget *widget, const QPoint &designPosition, Anchors anchors)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), QRect(designPosition, QSize()), anchors, true});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    // Items added through the generic interface stay where they are.
    const QRect at = item->widget() ? item->widget()->geometry() : item->geometry();
    m_entries.append({item, at, defaultAnchors(), false});
    invalidate();
}

int AnchorLayout::count() const
{
    return static_cast<int>(m_entries.size());
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

QSize AnchorLayout::sizeHint() const
{
    return m_designSize;
}

// The owner sets its own minimum; children never push the parent's size up.
QSize AnchorLayout::minimumSize() const
{
    return {0, 0};
}

QRect AnchorLayout::geometryFor(int index, const QSize &parentSize) const
{
    const Entry &entry = m_entries.at(index);
    QRect design = entry.design;
    if (entry.sizeFromHint)
        design.setSize(entry.item->sizeHint());
    const Span h =
        follow(design.x(), design.width(), entry.anchors.testFlag(Anchor::Left),
               entry.anchors.testFlag(Anchor::Right), parentSize.width() - m_designSize.width());
    const Span v =
        follow(design.y(), design.height(), entry.anchors.testFlag(Anchor::Top),
               entry.anchors.testFlag(Anchor::Bottom), parentSize.height() - m_designSize.height());
    return {h.start, v.start, qMax(0, h.length), qMax(0, v.length)};
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Design coordinates count from the parent's outer corner, not from inside a frame.
    const QSize parentSize = parentWidget() ? parentWidget()->size() : rect.size();
    // Widgets get their geometry as it is: a layout item would bound it by the size
    // policy (a push button's fixed height) and the design sizes are what counts.
    for (int i = 0; i < m_entries.size(); ++i) {
        QLayoutItem *item = m_entries.at(i).item;
        if (QWidget *widget = item->widget())
            widget->setGeometry(geometryFor(i, parentSize));
        else
            item->setGeometry(geometryFor(i, parentSize));
    }
}

} // namespace keyloft::app
