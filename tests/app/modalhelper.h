#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Calls act with the active modal window as soon as one is shown and holds the focus,
// so a test can work a window that exec() holds open: keys sent before the focus has
// moved into it would reach the window below. Gives up after timeoutMs (acting on a
// modal window that never took the focus).
inline void onModal(std::function<void(QWidget *)> act, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, waited, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        *waited += timer->interval();
        const QWidget *focus = QApplication::focusWidget();
        const bool ready = modal && focus && focus->window() == modal;
        if (!ready && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            act(modal);
    });
    timer->start();
}
