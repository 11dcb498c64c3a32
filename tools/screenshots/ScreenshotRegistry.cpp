// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenshotRegistry.h"

#include "design/LanternBackdrop.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Keeps the one list of entries, which add() fills and entries() lends out by reference, so a
// caller sees the live list and not a copy. The two wrappers further down put a finished widget
// into the layout of a new parent, so deleting the returned widget deletes its content too.
QList<ScreenshotEntry>& registry()
{
    // Function-local: registrations run during static initialisation, in any order across files.
    static QList<ScreenshotEntry> entries;
    return entries;
}

} // namespace

namespace ScreenshotRegistry {

void add(ScreenshotEntry entry)
{
    registry().append(std::move(entry));
}

const QList<ScreenshotEntry>& entries()
{
    return registry();
}

} // namespace ScreenshotRegistry

QWidget* screenshotFrame(QWidget* content, int margin)
{
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return frame;
}

namespace {

class WindowBackdrop : public QWidget
{
public:
    explicit WindowBackdrop(QWidget* screen)
    {
        setFixedSize(460, 640);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
    }

protected:
    // Asks for the scheme at each paint, because the constructor is not given one and the palette
    // arrives only after building.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        LanternBackdrop::paint(painter, rect(), LanternTheme::colorScheme(this));
    }
};

} // namespace

QWidget* windowBackdrop(QWidget* screen)
{
    return new WindowBackdrop(screen);
}
