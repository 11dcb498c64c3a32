// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ClipboardKeeper.h"

#include "services/SystemClipboardService.h"
#include "services/WaylandSelectionOwner.h"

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

// Tells the command the clipboard is ours, and lets go of its pipes.
void announceReady(const char* readyLine)
{
    std::fputs(readyLine, stdout);
    std::fflush(stdout);
    letGoOfOutput();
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

    // In a Wayland session a program without a focused window cannot take the clipboard the way Qt asks for it: the
    // compositor drops the request, while Qt goes on reporting the text as set. The data control protocol takes it
    // for real; where the compositor has none, an X11 clipboard through XWayland is the way left, which the compositor
    // hands on to its Wayland programs, and whose ownership X11 confirms.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        WaylandSelectionOwner owner(text.toUtf8());
        switch (owner.take()) {
        case WaylandSelectionOwner::Outcome::owned:
            announceReady(readyLine);
            return owner.serve() ? 0 : 1;
        case WaylandSelectionOwner::Outcome::failed:
            std::fprintf(stderr, "%s\n", qPrintable(owner.errorString()));
            return 1;
        case WaylandSelectionOwner::Outcome::unsupported:
            if (qEnvironmentVariableIsEmpty("DISPLAY")) {
                std::fprintf(stderr, "%s, and no X server (DISPLAY) is named to take it through XWayland\n",
                             qPrintable(owner.errorString()));
                return 1;
            }
            qputenv("QT_QPA_PLATFORM", "xcb");
            break;
        }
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

    announceReady(readyLine);
    return QGuiApplication::exec();
}

} // namespace ClipboardKeeper
