// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternChromeBackground.h"

#include "LanternSurfaces.h"

#include <QEvent>
#include <QPainter>

// Fills its whole rectangle with the chrome surface, reading the scheme anew at each paint. No
// colour is stored, so a palette change needs only an update() to show the new scheme.
LanternChromeBackground::LanternChromeBackground(QWidget* parent)
    : QWidget(parent)
{
}

LanternColorScheme LanternChromeBackground::colorScheme() const
{
    return LanternTheme::colorScheme(this);
}

void LanternChromeBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    LanternSurfaces::paintChromeBackground(painter, rect(), colorScheme());
}

void LanternChromeBackground::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}
