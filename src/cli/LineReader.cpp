// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineReader.h"

// Cuts a byte stream arriving in pieces of any size into lines, passed to m_onLine without their
// line feed. Once a line exceeds m_maximumLength its bytes are only counted, in m_droppedLength,
// and m_onOversized gets the total at its end. finish() comes last, for a line that has no line
// feed.
LineReader::LineReader(qsizetype maximumLength, std::function<void(QByteArrayView)> onLine,
                       std::function<void(qsizetype)> onOversized)
    : m_maximumLength(maximumLength)
    , m_onLine(std::move(onLine))
    , m_onOversized(std::move(onOversized))
{
}

void LineReader::append(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        if (m_droppedLength >= 0) {
            m_droppedLength += piece.size();
        } else if (m_line.size() + piece.size() > m_maximumLength) {
            // With a limit of 10, 8 bytes held and 5 arriving, the count starts at 13.
            m_droppedLength = m_line.size() + piece.size();
            m_line = QByteArray();
        } else if (end >= 0 && m_line.isEmpty()) {
            // The whole line is in this piece: handed on where it lies, without a copy.
            m_onLine(piece);
            bytes = bytes.sliced(end + 1);
            continue;
        } else {
            m_line.append(piece);
        }
        if (end < 0)
            return;
        endLine();
        bytes = bytes.sliced(end + 1);
    }
}

void LineReader::finish()
{
    // Input ending in a line feed leaves nothing here, so no extra empty line is reported.
    if (m_droppedLength >= 0 || !m_line.isEmpty())
        endLine();
}

void LineReader::endLine()
{
    if (m_droppedLength >= 0) {
        const qsizetype length = m_droppedLength;
        m_droppedLength = -1;
        m_onOversized(length);
        return;
    }
    const QByteArray line = std::move(m_line);
    m_line = QByteArray();
    m_onLine(line);
}
