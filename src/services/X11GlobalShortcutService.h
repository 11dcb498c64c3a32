// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GlobalShortcutService.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <cstdint>

struct xcb_connection_t;

// The shortcut as a passive key grab on the X server's root windows (what XGrabKey does), over Qt's own xcb
// connection: the X server then sends the key to us whichever application has the focus. The grab is made for the
// combination with and without Caps Lock and Num Lock, which the X server otherwise counts as modifiers. A
// combination another program has grabbed already is refused by the X server (BadAccess) and reported as taken.
class X11GlobalShortcutService : public GlobalShortcutService, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11GlobalShortcutService(QObject* parent = nullptr);
    ~X11GlobalShortcutService() override;

    // This process runs on the xcb platform, where a grab is possible.
    static bool isSupported();

    Status status() const override { return m_status; }
    // Grabs at once: the X server's answer is waited for (two short round trips), so the status is final on return.
    void setShortcut(const QKeySequence& keys) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void ungrab();
    void setStatus(Status status);

    xcb_connection_t* m_connection = nullptr;
    QList<std::uint32_t> m_roots;
    QList<std::uint8_t> m_keycodes;
    std::uint16_t m_modifiers = 0;
    // Between the press and the release of the combination: a key held down repeats its press, which must not
    // toggle the window again and again.
    bool m_held = false;
    Status m_status;
};
