#include "app/controls/heardscreen.h"

#include "app/textarea/heardtext.h"
#include "app/textarea/soundfollower.h"
#include "app/widgets/busylamp.h"
#include "practice/runcontrol.h"

#include <QPlainTextEdit>

namespace keyloft::app {

HeardScreen::HeardScreen(QWidget &window, QPlainTextEdit &textArea, BusyLamp &lamp)
    : m_window(window), m_textArea(textArea), m_lamp(lamp), m_follower(new SoundFollower(&window)),
      m_heard(std::make_unique<HeardText>(textArea, *m_follower))
{
    QObject::connect(m_follower, &SoundFollower::shown, &window, [this] {
        afterRun();
        // Painted now, not when the event loop next runs: the keying may be waiting
        // inside a tone, where no event is handled.
        if (m_window.isVisible()) {
            m_textArea.viewport()->repaint();
            m_lamp.repaint();
        }
    });
}

HeardScreen::~HeardScreen() = default;

void HeardScreen::followSound(const keying::SoundPosition *sound, const keying::SoundMarks *marks)
{
    m_follower->follow(sound, marks);
}

void HeardScreen::appended(int characters)
{
    m_heard->appended(characters);
}

void HeardScreen::selected()
{
    // Outside a run a selection is the user's own, shown as made.
    if (runActive())
        m_heard->selected();
}

void HeardScreen::lightLamp(const QColor &color)
{
    m_follower->atNextSound([this, color] { m_lamp.showColor(color); });
}

void HeardScreen::afterRun()
{
    if (!runActive())
        m_heard->settle();
}

bool HeardScreen::runActive() const
{
    return m_runs && m_runs->isRunActive();
}

} // namespace keyloft::app
