#pragma once

#include <memory>

class QPlainTextEdit;

namespace keyloft::app {

class MemoSoundView;
class SoundFollower;

// When the screen shows what a run does to the text area. The model takes each
// change at once; the screen shows it when its sound is heard: a piece a run writes
// is drawn invisibly until then, and the character being sent is highlighted then.
// Once a run has ended and the screen has caught up with its sound, the editor's own
// selection is painted again.
class HeardText final
{
public:
    // edit: the text area; follower: says when the sound is heard. Both outlive this.
    HeardText(QPlainTextEdit &edit, SoundFollower &follower);
    ~HeardText();
    HeardText(const HeardText &) = delete;
    HeardText &operator=(const HeardText &) = delete;

    // The model has just had `length` characters appended (line ends counted once).
    void appended(int length);
    // A run has selected the character it sends (the editor's cursor holds it).
    void selected();
    // No run is active: once nothing waits to be shown, the heard highlight ends.
    void settle();

private:
    QPlainTextEdit &m_edit;
    SoundFollower &m_follower;
    std::unique_ptr<MemoSoundView> m_view;
};

} // namespace keyloft::app
