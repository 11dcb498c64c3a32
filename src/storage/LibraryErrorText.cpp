// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryErrorText.h"

#include "PromptRepository.h"

#include <QCoreApplication>
#include <QDir>

namespace LibraryErrorText {

namespace {

QString shownFile(const QString& libraryFilePath)
{
    return QDir::toNativeSeparators(PromptRepository::writeTarget(libraryFilePath));
}

} // namespace

QString readFailure(const PromptRepositoryError& error, const QString& libraryFilePath, const QString& consequence)
{
    //: %1 is what went wrong, %2 the library file
    QString text = QCoreApplication::translate("LibraryErrorText", "%1\n\nThe library file %2 could not be read.")
                       .arg(error.errorDescription(), shownFile(libraryFilePath));
    if (!consequence.isEmpty())
        text += u' ' + consequence;
    return text;
}

QString writeFailure(const PromptRepositoryError& error, const QString& libraryFilePath)
{
    //: %1 is what went wrong, %2 the library file
    return QCoreApplication::translate("LibraryErrorText", "%1\n\nLibrary file: %2")
        .arg(error.errorDescription(), shownFile(libraryFilePath));
}

} // namespace LibraryErrorText
