// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// What a later launch asks of the running Quillbox, and the running one's answer, as they travel over the
// single-instance socket: one request line, then one answer line, then the connection closes.
//
//   request = name *( " " argument ) "\n"      e.g. "show\n", "toggle\n"
//   answer  = "ok\n" / "error " message "\n"
//
// Names are lower-case words. Arguments and the message are UTF-8, percent-encoded so that they hold no space, line
// feed or percent sign of their own. A running Quillbox answers a request it does not know with an error, so a newer
// launch talking to an older instance says so instead of hanging.
class InstanceRequest
{
public:
    // The longest line either side reads; anything longer is not a request of ours.
    static constexpr qsizetype maximumLineLength = 64 * 1024;

    static constexpr auto show = "show";
    static constexpr auto toggle = "toggle";

    explicit InstanceRequest(QString name, QStringList arguments = {});

    QString name() const { return m_name; }
    QStringList arguments() const { return m_arguments; }

    QByteArray toLine() const;
    // The request on `line` (with or without its line feed); nothing when the line is not one.
    static std::optional<InstanceRequest> fromLine(QByteArrayView line);

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;

private:
    QString m_name;
    QStringList m_arguments;
};

class InstanceAnswer
{
public:
    static InstanceAnswer ok() { return InstanceAnswer(QString()); }
    // An empty message still makes an error.
    static InstanceAnswer error(const QString& message)
    {
        return InstanceAnswer(message.isEmpty() ? QStringLiteral("error") : message);
    }

    bool isOk() const { return m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

    QByteArray toLine() const;
    // Nothing when the line is neither an "ok" nor an "error" line.
    static std::optional<InstanceAnswer> fromLine(QByteArrayView line);

private:
    explicit InstanceAnswer(QString error)
        : m_error(std::move(error))
    {
    }

    QString m_error;
};
