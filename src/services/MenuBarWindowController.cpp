// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MenuBarWindowController.h"

#include <QApplication>
#include <QWidget>

void MenuBarWindowController::dismiss()
{
    // Deferred so the caller's current work (the copy flow updating the screen) finishes before the window goes. The
    // popup is looked at then, through a guard of its own: the controller may be gone by that time.
    QMetaObject::invokeMethod(
        qApp,
        [popup = m_popup] {
            QWidget* window = QApplication::activeWindow();
            if (!window && popup && popup->isVisible())
                window = popup;
            if (window)
                window->hide();
        },
        Qt::QueuedConnection);
}

void MenuBarWindowController::setPopupWindow(QWidget* window)
{
    m_popup = window ? window->window() : nullptr;
}
