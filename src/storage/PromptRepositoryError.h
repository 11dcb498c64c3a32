// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <variant>

// What reading or writing the library can fail with: the platform's own file error (errno and its
// text, passed on unchanged), or one of the two document errors with their user-facing texts.
class PromptRepositoryError
{
public:
    enum class Kind
    {
        platform,
        unsupportedSchema,
        invalidDocument
    };

    static PromptRepositoryError platform(int errorNumber, QString description);
    static PromptRepositoryError fromErrno(int errorNumber); // description is strerror(errorNumber)
    static PromptRepositoryError unsupportedSchema(qint64 version);
    static PromptRepositoryError invalidDocument();

    Kind kind() const { return m_kind; }
    int errorNumber() const { return m_errorNumber; } // platform errors only, else 0
    qint64 schemaVersion() const { return m_schemaVersion; } // unsupportedSchema only, else 0
    QString errorDescription() const;

    // Same case and, for unsupportedSchema, the same version; platform errors compare by errno.
    friend bool operator==(const PromptRepositoryError& a, const PromptRepositoryError& b);

private:
    PromptRepositoryError(Kind kind, int errorNumber, qint64 version, QString description);

    Kind m_kind;
    int m_errorNumber = 0;
    qint64 m_schemaVersion = 0;
    QString m_platformDescription;
};

// A value or the error that kept it from being produced.
template <typename T> class [[nodiscard]] Expected
{
public:
    Expected(T value)
        : m_state(std::move(value))
    {
    }
    Expected(PromptRepositoryError error)
        : m_state(std::move(error))
    {
    }

    bool hasValue() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return hasValue(); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const PromptRepositoryError& error() const { return std::get<PromptRepositoryError>(m_state); }

private:
    std::variant<T, PromptRepositoryError> m_state;
};

// Success, or the error of the step that failed.
using SaveResult = std::optional<PromptRepositoryError>;
