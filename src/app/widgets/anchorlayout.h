#pragma once

#include <QFlags>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace keyloft::app {

// Places each child at its design geometry and keeps its distances to the edges of
// the parent that it follows. Positions are relative to the parent's whole rectangle
// (frames included), in device-independent pixels at the design resolution.
//
// Following both edges of a direction stretches the child in that direction by the
// parent's change of size; following one edge keeps the distance to that edge;
// following neither keeps the size and moves the child by half the change, so that
// it stays centred in the same proportion. Children's own size hints play no part.
class AnchorLayout final : public QLayout
{
    Q_OBJECT

public:
    enum class Anchor
    {
        Left = 0x1,
        Top = 0x2,
        Right = 0x4,
        Bottom = 0x8
    };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    // designSize: the parent's size at which the design geometries hold.
    explicit AnchorLayout(const QSize &designSize, QWidget *parent = nullptr);
    ~AnchorLayout() override;

    // Adds widget at designGeometry (parent coordinates), following anchors.
    void addWidget(QWidget *widget, const QRect &designGeometry,
                   Anchors anchors = defaultAnchors());
    // Adds widget at designPosition with its own size hint as its size (a label that
    // sizes itself to its text).
    void addWidget(QWidget *widget, const QPoint &designPosition,
                   Anchors anchors = defaultAnchors());

    static Anchors defaultAnchors() { return Anchors(Anchor::Left) | Anchor::Top; }

    QSize designSize() const { return m_designSize; }
    // The geometry the layout gives item i for a parent of the given size.
    QRect geometryFor(int index, const QSize &parentSize) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        QRect design;
        Anchors anchors;
        bool sizeFromHint;
    };

    Q_DISABLE_COPY_MOVE(AnchorLayout)

    QSize m_designSize;
    QList<Entry> m_entries;
};

} // namespace keyloft::app

Q_DECLARE_OPERATORS_FOR_FLAGS(keyloft::app::AnchorLayout::Anchors)
