// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// Writes `message` and a line feed to stderr once `window` has been painted for the first time: the moment a
// person first sees it. The start-up benchmark waits for that line. The widgets of a window paint in one pass,
// flushed before control returns to the event loop, so the line is queued from the top-level's first paint
// event and written once the whole window is on screen. Deletes itself afterwards.
class FirstPaintTrace : public QObject
{
public:
    FirstPaintTrace(QWidget* window, const char* message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const char* m_message;
};
