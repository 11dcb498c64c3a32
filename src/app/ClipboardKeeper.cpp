// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ClipboardKeeper.h"

#include "services/SystemClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringDecoder>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ClipboardKeeper {

namespace {

QByteArray readAllInput()
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, count);
        else if (count == 0 || errno != EINTR)
            return bytes;
    }
}

// The command that started this process reads standard output and error until it is ready; after that both lead
// nowhere, so the command's pipes close when it exits, and nothing later can block on them.
void letGoOfOutput()
{
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

} // namespace

int run(int argc, char* argv[], const char* readyLine)
{
    // The command closes its end of our standard error once we are ready; a late warning must not end us.
    std::signal(SIGPIPE, SIG_IGN);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(readAllInput());
    if (decoder.hasError()) {
        std::fprintf(stderr, "the text to copy is not UTF-8\n");
        return 1;
    }

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quillbox"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    SystemClipboardService service(clipboard);
    if (!service.copy(text)) {
        std::fprintf(stderr, "the clipboard of %s did not take the text\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    // Connected only now: the copy itself changes the clipboard too.
    QObject::connect(clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });

    std::fputs(readyLine, stdout);
    std::fflush(stdout);
    letGoOfOutput();
    return QGuiApplication::exec();
}

} // namespace ClipboardKeeper
