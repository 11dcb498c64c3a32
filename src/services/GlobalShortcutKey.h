// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <optional>

// One key combination of a global shortcut in the forms the desktop takes it: an X keysym with the X modifier mask
// for a grab on the root window, and the trigger text of the XDG shortcuts format that the desktop portal reads as
// the preferred trigger ("CTRL+ALT+space").
class GlobalShortcutKey
{
public:
    // The X modifier bits (the core protocol's masks).
    static constexpr std::uint16_t shiftMask = 1 << 0;
    static constexpr std::uint16_t lockMask = 1 << 1;
    static constexpr std::uint16_t controlMask = 1 << 2;
    static constexpr std::uint16_t altMask = 1 << 3; // Mod1
    static constexpr std::uint16_t numLockMask = 1 << 4; // Mod2, where every common keymap puts Num Lock
    static constexpr std::uint16_t superMask = 1 << 6; // Mod4

    // The first combination of `keys`; nothing when it is empty, has no X keysym, or is not acceptable.
    static std::optional<GlobalShortcutKey> fromKeySequence(const QKeySequence& keys);

    // A combination a global shortcut may use: one that holds Ctrl, Alt or Meta (Super), or a function key. Anything
    // else (a plain letter, Shift+letter) would take that key away from every application.
    static bool isAcceptable(QKeyCombination combination);

    std::uint32_t keysym() const { return m_keysym; }
    std::uint16_t modifierMask() const { return m_modifierMask; }
    QString portalTrigger() const { return m_portalTrigger; }
    // As the user reads it in Settings ("Ctrl+Alt+Space").
    QString displayText() const { return m_displayText; }

private:
    GlobalShortcutKey() = default;

    std::uint32_t m_keysym = 0;
    std::uint16_t m_modifierMask = 0;
    QString m_portalTrigger;
    QString m_displayText;
};
