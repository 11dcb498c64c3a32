#include "MenuBarWindowController.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& registeredPopup()
{
    static QPointer<QWidget> popup;
    return popup;
}

} // namespace

namespace MenuBarWindowController {

void dismiss()
{
    // Deferred so the caller's current work (the copy flow updating the screen) finishes before the window goes.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QWidget* window = QApplication::activeWindow();
            if (!window) {
                QWidget* popup = registeredPopup();
                if (popup && popup->isVisible())
                    window = popup;
            }
            if (window)
                window->hide();
        },
        Qt::QueuedConnection);
}

void setPopupWindow(QWidget* window)
{
    registeredPopup() = window ? window->window() : nullptr;
}

QWidget* popupWindow()
{
    return registeredPopup();
}

} // namespace MenuBarWindowController
