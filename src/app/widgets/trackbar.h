#pragma once

#include <QSlider>

namespace keyloft::app {

// A horizontal track bar with tick marks below its channel and a fixed selection
// range shown as two reference marks under the ticks.
//
// lineSize() is the step of the arrow keys, pageSize() that of Page Up, Page Down and
// of a click in the channel beside the thumb. thumbLength() is the thumb's extent
// across the channel, in pixels. The selection range may lie partly or wholly outside
// the range of positions; a mark outside it is not drawn. valueChanged() fires on
// every move the user makes and whenever the program sets a different position.
class TrackBar final : public QSlider
{
    Q_OBJECT

public:
    explicit TrackBar(QWidget *parent = nullptr);
    ~TrackBar() override;

    int lineSize() const { return singleStep(); }
    void setLineSize(int size) { setSingleStep(size); }
    int pageSize() const { return pageStep(); }
    void setPageSize(int size) { setPageStep(size); }
    int frequency() const { return tickInterval(); }
    void setFrequency(int frequency) { setTickInterval(frequency); }

    int thumbLength() const { return m_thumbLength; }
    void setThumbLength(int pixels);

    int selStart() const { return m_selStart; }
    int selEnd() const { return m_selEnd; }
    void setSelection(int selStart, int selEnd);

    // Centre of the thumb, in widget pixels, when it stands at position.
    int pixelForPosition(int position) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TrackBar)

    class ThumbStyle;

    ThumbStyle *m_style;
    int m_thumbLength = 15;
    int m_selStart = 0;
    int m_selEnd = 0;
};

} // namespace keyloft::app
