// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/InstanceAddress.h"
#include "storage/InstanceProtocol.h"

#include <QString>

// Sends one request to the app running on a library (InstanceProtocol over the local socket InstanceAddress names)
// and waits for its answer. Blocking: the command has nothing else to do meanwhile.
namespace InstanceClient {

struct Result
{
    enum class Kind
    {
        answered, // `answer` holds what the app said
        notRunning, // nobody listens on the socket
        failed, // connected, but no answer came (`errorString` says why)
    };

    Kind kind = Kind::notRunning;
    InstanceProtocol::Message answer;
    QString errorString;
};

// How long the app may take to answer: it carries the request out first (a copy serves a clipboard).
inline constexpr int answerTimeoutMilliseconds = 30000;

Result send(const InstanceAddress& address, const InstanceProtocol::Message& request);

} // namespace InstanceClient
