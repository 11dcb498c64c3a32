// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryErrorText.h"

#include "PromptRepository.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace LibraryErrorText {

namespace {

// Both messages name the file through this helper, which resolves the path with writeTarget() and
// shows it with the platform's separators.
QString shownFile(const QString& libraryFilePath)
{
    return QDir::toNativeSeparators(PromptRepository::writeTarget(libraryFilePath));
}

} // namespace

QString readFailure(const PromptRepositoryError& error, const QString& libraryFilePath, const QString& consequence)
{
    // One arg() call with both strings fills the places in a single pass, so a "%2" inside the
    // error text stays as it is.
    QString text
        = u"%1\n\nThe library file %2 could not be read."_s.arg(error.errorDescription(), shownFile(libraryFilePath));
    if (!consequence.isEmpty())
        text += u' ' + consequence;
    return text;
}

QString writeFailure(const PromptRepositoryError& error, const QString& libraryFilePath)
{
    return u"%1\n\nLibrary file: %2"_s.arg(error.errorDescription(), shownFile(libraryFilePath));
}

} // namespace LibraryErrorText
