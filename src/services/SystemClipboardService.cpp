// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SystemClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

SystemClipboardService::SystemClipboardService(QClipboard* clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
}

bool SystemClipboardService::copy(const QString& text)
{
    // Clearing first means a refused write leaves nothing behind rather than the previous contents.
    m_clipboard->clear(QClipboard::Clipboard);

    // Only text/plain: the platform offers it under its usual text targets (UTF8_STRING, STRING, ...) and nothing
    // from an earlier owner survives.
    auto* item = new QMimeData;
    item->setText(text);
    m_clipboard->setMimeData(item, QClipboard::Clipboard);

    if (QGuiApplication::platformName() == "xcb"_L1)
        return m_clipboard->ownsClipboard();
    return m_clipboard->text(QClipboard::Clipboard) == text;
}
