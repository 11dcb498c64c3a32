// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenshotRegistry.h"

#include <QVBoxLayout>
#include <QWidget>

namespace {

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
