#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace keyloft::app {

// One button per character of a lesson, to hear it on demand: a click, or the
// character's key while the pad has the focus, asks for it (chosen). The buttons take
// no focus of their own, so that forty characters are one stop of the Tab key. Beside
// them a line shows the last character heard with its dots and dashes (showHeard),
// and a screen reader reads them as words.
class CharacterPad final : public QWidget
{
    Q_OBJECT

public:
    explicit CharacterPad(QWidget *parent = nullptr);

    // The characters offered, in their order; case as given.
    void setCharacters(const QString &characters);
    const QString &characters() const { return m_characters; }
    // Shows character with its pattern; a null character clears the line.
    void showHeard(QChar character);

signals:
    void chosen(QChar character);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static constexpr int kColumns = 14;

    QString m_characters;
    QGridLayout *m_buttons;
    QLabel *m_heard;
};

} // namespace keyloft::app
