#include "app/textarea/heardtext.h"

#include "app/textarea/memosoundview.h"
#include "app/textarea/soundfollower.h"

#include <QPlainTextEdit>
#include <algorithm>

namespace keyloft::app {

HeardText::HeardText(QPlainTextEdit &edit, SoundFollower &follower)
    : m_edit(edit), m_follower(follower), m_view(std::make_unique<MemoSoundView>(edit))
{}

HeardText::~HeardText() = default;

void HeardText::appended(int length)
{
    if (!m_follower.willWait())
        return;
    const int end = m_edit.document()->characterCount() - 1;
    const auto piece = m_view->hide(std::max(0, end - length), end);
    m_follower.atNextSound([this, piece] { m_view->reveal(piece); });
}

void HeardText::selected()
{
    m_view->beginHeard();
    m_follower.atNextSound([this, heard = m_edit.textCursor()] { m_view->showHeard(heard); });
}

void HeardText::settle()
{
    if (!m_follower.isPending())
        m_view->endHeard();
}

} // namespace keyloft::app
