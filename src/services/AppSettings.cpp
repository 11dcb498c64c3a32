// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppSettings.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct KeyDefinition
{
    AppSettings::Key key;
    QLatin1String name;
    QVariant defaultValue;
    // Texts a stored value must match exactly; anything else reads as the default. Empty: `accepts` decides.
    QStringList acceptedValues;
    bool (*accepts)(const QString& text) = nullptr;
};

// Nothing, or one key combination written exactly as Qt writes it: a hand-edited "ctrl+alt+space" or a sequence of
// two combinations reads as the default rather than as something the backends would bind differently.
bool isShortcutText(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    return keys.count() == 1 && keys[0].key() != Qt::Key_unknown && keys.toString(QKeySequence::PortableText) == text;
}

const std::array<KeyDefinition, 3>& keyTable()
{
    static const std::array<KeyDefinition, 3> table = { {
        { AppSettings::Key::appearanceMode, "appearanceMode"_L1, u"system"_s, { u"system"_s, u"light"_s, u"dark"_s } },
        { AppSettings::Key::closeAfterCopy, "closeAfterCopy"_L1, false, { u"true"_s, u"false"_s } },
        // Ctrl+Alt+Space: free on the common desktops (GNOME, KDE, Xfce bind none of them to it), reachable with one
        // hand, and Space says "open" the way launchers use it.
        { AppSettings::Key::globalShortcut, "globalShortcut"_L1, u"Ctrl+Alt+Space"_s, {}, &isShortcutText },
    } };
    return table;
}

const KeyDefinition& definition(AppSettings::Key key)
{
    for (const KeyDefinition& entry : keyTable()) {
        if (entry.key == key)
            return entry;
    }
    Q_UNREACHABLE();
}

} // namespace

AppSettings::AppSettings(QObject* parent)
    : QObject(parent)
    , m_settings(
          std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"Quillbox"_s, u"Quillbox"_s))
{
}

AppSettings::AppSettings(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

AppSettings::~AppSettings() = default;

QVariant AppSettings::defaultValue(Key key)
{
    return definition(key).defaultValue;
}

QString AppSettings::fileName() const
{
    return m_settings->fileName();
}

QVariant AppSettings::value(Key key) const
{
    const KeyDefinition& entry = definition(key);
    const QVariant stored = m_settings->value(entry.name);
    if (!stored.isValid())
        return entry.defaultValue;
    // The INI backend hands back every value as text (a bool written this run stays a bool until re-read), so the
    // table compares the text form; a bool's text form is "true" or "false".
    const QString text = stored.toString();
    if (entry.accepts ? !entry.accepts(text) : !entry.acceptedValues.contains(text))
        return entry.defaultValue;
    if (entry.defaultValue.typeId() == QMetaType::Bool)
        return text == "true"_L1;
    return text;
}

void AppSettings::write(Key key, const QVariant& newValue)
{
    m_settings->setValue(definition(key).name, newValue);
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged(m_status);
    }
}

AppearanceMode AppSettings::appearanceMode() const
{
    return appearanceModeFromRawValue(value(Key::appearanceMode).toString());
}

void AppSettings::setAppearanceMode(AppearanceMode mode)
{
    const AppearanceMode old = appearanceMode();
    // Written even when unchanged in effect, so an unrecognised stored text is replaced by a clean one.
    write(Key::appearanceMode, rawValue(mode));
    if (mode != old)
        Q_EMIT appearanceModeChanged(mode);
}

bool AppSettings::closeAfterCopy() const
{
    return value(Key::closeAfterCopy).toBool();
}

void AppSettings::setCloseAfterCopy(bool enabled)
{
    const bool old = closeAfterCopy();
    write(Key::closeAfterCopy, enabled);
    if (enabled != old)
        Q_EMIT closeAfterCopyChanged(enabled);
}

QKeySequence AppSettings::globalShortcut() const
{
    return QKeySequence::fromString(value(Key::globalShortcut).toString(), QKeySequence::PortableText);
}

void AppSettings::setGlobalShortcut(const QKeySequence& keys)
{
    const QKeySequence old = globalShortcut();
    // Only the first combination: a global shortcut is one press.
    const QKeySequence single = keys.isEmpty() ? QKeySequence() : QKeySequence(keys[0]);
    write(Key::globalShortcut, single.toString(QKeySequence::PortableText));
    if (single != old)
        Q_EMIT globalShortcutChanged(single);
}
