#pragma once

#include <QPushButton>

namespace keyloft::app {

// A push button that a focused Enter presses as well as Space, wherever it stands
// (QPushButton reacts to Enter only inside a dialog).
class PushButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(PushButton)
};

} // namespace keyloft::app
