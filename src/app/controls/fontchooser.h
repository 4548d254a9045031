#pragma once

#include <QFont>
#include <QFontDialog>

namespace keyloft::app {

// The text area's font chooser `FontDialog1`: face, style and size, with no effects and
// no colour. It lists installed faces only, so it starts on the face that really draws
// the text area, which may be a stand-in for the named face (see designfonts.h). What
// the user leaves as it was keeps the text area's own value, the face's name included.
class FontChooser final : public QFontDialog
{
    Q_OBJECT

public:
    explicit FontChooser(QWidget *parent = nullptr);

    // Loads the text area's font: the chooser shows its face, size and style.
    void setTextAreaFont(const QFont &font);
    // The loaded font with the face, size, bold and italic that the user changed in the
    // chooser; the loaded font itself when none of them was changed.
    QFont textAreaFont() const;

private:
    Q_DISABLE_COPY_MOVE(FontChooser)

    QFont m_loaded;
    QFont m_offered;
};

} // namespace keyloft::app
