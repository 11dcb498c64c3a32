// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Cuts a byte stream into lines as it arrives, holding at most one line of at most `maximumLength` bytes: a longer
// line is dropped as its bytes come in, and reported with its length once it ends, so a client sending a huge line
// costs no memory and the lines after it are read as usual.
class LineReader
{
public:
    LineReader(qsizetype maximumLength, std::function<void(QByteArrayView line)> onLine,
               std::function<void(qsizetype length)> onOversized);

    void append(QByteArrayView bytes);
    // The stream ended: a last line without its line feed still counts.
    void finish();

private:
    void endLine();

    qsizetype m_maximumLength;
    std::function<void(QByteArrayView)> m_onLine;
    std::function<void(qsizetype)> m_onOversized;
    QByteArray m_line;
    // While a line over the maximum is being dropped: how long it is so far (-1 otherwise).
    qsizetype m_droppedLength = -1;
};
