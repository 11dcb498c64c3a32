// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptRepositoryError.h"

#include <QCoreApplication>
#include <cstring>

// Turns each failure into a small value that callers can show or compare. The named factories are
// the way in: each fixes the kind and fills just the fields that kind uses, leaving the others
// zero or empty. The description and the comparison then choose by kind which field counts.
PromptRepositoryError::PromptRepositoryError(Kind kind, int errorNumber, qint64 version, QString description)
    : m_kind(kind)
    , m_errorNumber(errorNumber)
    , m_schemaVersion(version)
    , m_platformDescription(std::move(description))
{
}

PromptRepositoryError PromptRepositoryError::platform(int errorNumber, QString description)
{
    return PromptRepositoryError(Kind::platform, errorNumber, 0, std::move(description));
}

PromptRepositoryError PromptRepositoryError::fromErrno(int errorNumber)
{
    // strerror() answers in the locale's encoding and may reuse its buffer, so the text is
    // converted and copied at once.
    return platform(errorNumber, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

PromptRepositoryError PromptRepositoryError::unsupportedSchema(qint64 version)
{
    return PromptRepositoryError(Kind::unsupportedSchema, 0, version, {});
}

PromptRepositoryError PromptRepositoryError::invalidDocument()
{
    return PromptRepositoryError(Kind::invalidDocument, 0, 0, {});
}

QString PromptRepositoryError::errorDescription() const
{
    switch (m_kind) {
    case Kind::unsupportedSchema:
        // Translated on each call, not when the error is made; only the version number is stored.
        return QCoreApplication::translate("PromptRepositoryError",
                                           "This prompt file uses unsupported schema version %1.")
            .arg(m_schemaVersion);
    case Kind::invalidDocument:
        return QCoreApplication::translate("PromptRepositoryError",
                                           "The selected file is not a valid Quillbox document.");
    case Kind::platform:
        break;
    }
    return m_platformDescription;
}

bool operator==(const PromptRepositoryError& a, const PromptRepositoryError& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case PromptRepositoryError::Kind::unsupportedSchema:
        return a.m_schemaVersion == b.m_schemaVersion;
    case PromptRepositoryError::Kind::platform:
        // The text is ignored: EFBIG with "File too large (over 1024 MiB)" equals
        // fromErrno(EFBIG).
        return a.m_errorNumber == b.m_errorNumber;
    case PromptRepositoryError::Kind::invalidDocument:
        // Carries no data, so equal kinds suffice.
        break;
    }
    return true;
}
