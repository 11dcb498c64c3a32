// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShortcutRecorder.h"

#include "services/GlobalShortcutKey.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// Turns key presses into a key sequence while m_recording is set; the button's text is either a
// hint or the stored keys. startRecording() sets the flag and takes focus, event() claims keys
// ahead of shortcuts, and keyPressEvent() ends the recording, emitting recorded() unless Escape
// cancelled it. A typed combination is only announced: m_keys changes through setKeys() alone.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget* parent)
    : FormButton(QString(), Kind::bordered, parent)
{
    setAccessibleName(u"Keyboard Shortcut"_s);
    connect(this, &QAbstractButton::clicked, this, &ShortcutRecorder::startRecording);
    showKeys();
}

void ShortcutRecorder::setKeys(const QKeySequence& keys)
{
    // Keys set during a recording are kept but not shown, so the hint stays until stopRecording()
    // displays them.
    m_keys = keys;
    if (!m_recording)
        showKeys();
}

void ShortcutRecorder::startRecording()
{
    m_recording = true;
    setText(u"Type a shortcut…"_s);
    // A click does not focus a form button; the keys have to come here.
    setFocus(Qt::OtherFocusReason);
}

void ShortcutRecorder::stopRecording()
{
    m_recording = false;
    showKeys();
}

void ShortcutRecorder::showKeys()
{
    setText(m_keys.isEmpty() ? u"None"_s : m_keys.toString(QKeySequence::NativeText));
}

bool ShortcutRecorder::event(QEvent* event)
{
    // Taking the key back from the window's shortcuts (Settings' Return and Escape) before they see it.
    if (m_recording && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return FormButton::event(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!m_recording) {
        FormButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const int key = event->key();
    // Without the keypad flag, Ctrl with keypad 5 gives the same combination as Ctrl+5, and a
    // keypad Delete still counts as unmodified below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Shift+K arrives as three presses; the first two return here and the recording goes on.
    if (isModifierKey(key) || key == Qt::Key_unknown)
        return;
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        stopRecording();
        Q_EMIT recorded(QKeySequence());
        return;
    }
    const QKeyCombination combination(modifiers, static_cast<Qt::Key>(key));
    if (!GlobalShortcutKey::isAcceptable(combination)) {
        setText(u"Add Ctrl, Alt or Super…"_s);
        return;
    }
    const QKeySequence keys(combination);
    // Recording ends before the signal, so a slot that calls setKeys() directly updates the text
    // at once.
    stopRecording();
    Q_EMIT recorded(keys);
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    if (m_recording)
        stopRecording();
    FormButton::focusOutEvent(event);
}
