#ifndef SHOWNWINDOW_H
#define SHOWNWINDOW_H

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

// Waits for a top-level window of the given kind to show, then lets `answer` handle it. A
// dialog that waits for its answer runs the event loop inside it: the answer comes from there,
// as the reader's does. The wait ends with `context` at the latest, so that it cannot answer a
// later test's dialog.
template<typename Window>
void whenShown(QObject *context, std::function<void(Window *)> answer)
{
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (window && window->isVisible()) {
                poll->deleteLater();
                poll->stop();
                answer(window);
                return;
            }
        }
    });
    poll->start();
}

// A web page's dialog while it shows, whether it holds the whole program or only the page.
inline QDialog *shownPageDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if ((qobject_cast<QMessageBox *>(window) || qobject_cast<QInputDialog *>(window)) && window->isVisible())
            return static_cast<QDialog *>(window);
    }
    return nullptr;
}

#endif // SHOWNWINDOW_H
