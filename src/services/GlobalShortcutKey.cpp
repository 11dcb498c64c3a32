// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GlobalShortcutKey.h"

#include <QStringList>
#include <array>
#include <xkbcommon/xkbcommon.h>

using namespace Qt::StringLiterals;

namespace {

struct SpecialKey
{
    Qt::Key key;
    xkb_keysym_t keysym;
};

// The keys Qt names by something other than their character, with the keysym of the key itself.
constexpr std::array<SpecialKey, 17> specialKeys { {
    { Qt::Key_Escape, XKB_KEY_Escape },
    { Qt::Key_Tab, XKB_KEY_Tab },
    { Qt::Key_Backspace, XKB_KEY_BackSpace },
    { Qt::Key_Return, XKB_KEY_Return },
    { Qt::Key_Enter, XKB_KEY_KP_Enter },
    { Qt::Key_Insert, XKB_KEY_Insert },
    { Qt::Key_Delete, XKB_KEY_Delete },
    { Qt::Key_Pause, XKB_KEY_Pause },
    { Qt::Key_Print, XKB_KEY_Print },
    { Qt::Key_Home, XKB_KEY_Home },
    { Qt::Key_End, XKB_KEY_End },
    { Qt::Key_Left, XKB_KEY_Left },
    { Qt::Key_Up, XKB_KEY_Up },
    { Qt::Key_Right, XKB_KEY_Right },
    { Qt::Key_Down, XKB_KEY_Down },
    { Qt::Key_PageUp, XKB_KEY_Prior },
    { Qt::Key_PageDown, XKB_KEY_Next },
} };

bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

xkb_keysym_t keysymOf(Qt::Key key)
{
    if (isFunctionKey(key))
        return XKB_KEY_F1 + static_cast<xkb_keysym_t>(key - Qt::Key_F1);
    for (const SpecialKey& special : specialKeys) {
        if (special.key == key)
            return special.keysym;
    }
    // Keys named by their character (letters, digits, punctuation, Space): Qt names letters in upper case, the key
    // itself carries the lower-case keysym (the upper-case one is its shifted level). Below Key_Escape, Qt's key
    // codes are Unicode code points.
    if (key < Qt::Key_Escape) {
        const char32_t character = QChar::toLower(static_cast<char32_t>(key));
        return xkb_utf32_to_keysym(character);
    }
    return XKB_KEY_NoSymbol;
}

} // namespace

bool GlobalShortcutKey::isAcceptable(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    return isFunctionKey(combination.key());
}

std::optional<GlobalShortcutKey> GlobalShortcutKey::fromKeySequence(const QKeySequence& keys)
{
    if (keys.isEmpty())
        return std::nullopt;
    const QKeyCombination combination = keys[0];
    if (!isAcceptable(combination))
        return std::nullopt;
    const xkb_keysym_t keysym = keysymOf(combination.key());
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;

    GlobalShortcutKey result;
    result.m_keysym = keysym;
    QStringList trigger;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // The order the XDG shortcuts format writes them in.
    if (modifiers & Qt::ShiftModifier) {
        result.m_modifierMask |= shiftMask;
        trigger.append(u"SHIFT"_s);
    }
    if (modifiers & Qt::ControlModifier) {
        result.m_modifierMask |= controlMask;
        trigger.append(u"CTRL"_s);
    }
    if (modifiers & Qt::AltModifier) {
        result.m_modifierMask |= altMask;
        trigger.append(u"ALT"_s);
    }
    if (modifiers & Qt::MetaModifier) {
        result.m_modifierMask |= superMask;
        trigger.append(u"LOGO"_s);
    }
    std::array<char, 64> name {};
    if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0)
        return std::nullopt;
    trigger.append(QString::fromLatin1(name.data()));
    result.m_portalTrigger = trigger.join(u'+');
    result.m_displayText = QKeySequence(combination).toString(QKeySequence::NativeText);
    return result;
}
