// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/FormButton.h"

#include <QKeySequence>

// A button that shows a key combination and, once clicked (or pressed with Space or Return), takes the next one
// typed: the combination must hold Ctrl, Alt or Super, or be a function key, else it asks for one that does.
// While it listens every key is its own (the screen's Return and Escape do not fire); Escape or leaving it gives
// up, Backspace or Delete asks to remove the shortcut.
class ShortcutRecorder : public FormButton
{
    Q_OBJECT

public:
    explicit ShortcutRecorder(QWidget* parent = nullptr);

    void setKeys(const QKeySequence& keys);
    QKeySequence keys() const { return m_keys; }
    bool isRecording() const { return m_recording; }
    void startRecording();

Q_SIGNALS:
    // A new combination was typed, or an empty sequence for "remove the shortcut". The owner stores it and calls
    // setKeys() with what is in effect.
    void recorded(const QKeySequence& keys);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void stopRecording();
    void showKeys();

    QKeySequence m_keys;
    bool m_recording = false;
};
