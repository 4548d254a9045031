#include "app/controls/windowvalues.h"

#include "app/controls/mainwindowui.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/trackbar.h"

#include <QAction>
#include <QPlainTextEdit>

namespace keyloft::app {

int WindowValues::speedPosition() const
{
    return m_ui.SpeedT->value();
}

void WindowValues::setSpeedPosition(int position)
{
    m_ui.SpeedT->setValue(position);
}

int WindowValues::pitchHz() const
{
    return m_ui.spFreq->value();
}

void WindowValues::setPitch(int hz)
{
    m_ui.spFreq->setValue(hz);
}

int WindowValues::spacingFactor() const
{
    return m_ui.tbDelay->value();
}

void WindowValues::setSpacingFactor(int factor)
{
    m_ui.tbDelay->setValue(factor);
}

bool WindowValues::lowerCaseChecked() const
{
    return m_ui.mnuLowerCase->isChecked();
}

void WindowValues::setLowerCaseChecked(bool checked)
{
    m_ui.mnuLowerCase->setChecked(checked);
}

bool WindowValues::punctuationChecked() const
{
    return m_ui.mnuPunct->isChecked();
}

void WindowValues::setPunctuationChecked(bool checked)
{
    m_ui.mnuPunct->setChecked(checked);
}

bool WindowValues::accentedChecked() const
{
    return m_ui.mnuScan->isChecked();
}

void WindowValues::setAccentedChecked(bool checked)
{
    m_ui.mnuScan->setChecked(checked);
}

QFont WindowValues::textFont() const
{
    return m_ui.Memo->font();
}

void WindowValues::setTextFont(const QFont &font)
{
    m_ui.Memo->setFont(textAreaFont(font));
}

int WindowValues::logicalDpiY() const
{
    return m_window.logicalDpiY();
}

} // namespace keyloft::app
