// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Standard input, output and error of a command, in UTF-8 whatever the locale says.
namespace Console {

void writeOutput(QByteArrayView bytes);
void writeOutput(const QString& text);
// `text` and a line feed on standard error.
void writeErrorLine(const QString& text);

bool inputIsTerminal();
// Everything on standard input up to its end; nullopt when it could not be read (`error` says why).
std::optional<QByteArray> readAllInput(QString* error);

// `bytes` as text when they are valid UTF-8 (a leading U+FEFF stays part of the text), otherwise nullopt.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

} // namespace Console
