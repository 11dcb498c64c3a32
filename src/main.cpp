// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ClipboardKeeper.h"
#include "app/QuillboxApp.h"
#include "app/SingleInstance.h"
#include "cli/ClipboardKeeperLauncher.h"
#include "cli/CommandLine.h"
#include "storage/PromptRepository.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void nameApplication()
{
    QCoreApplication::setOrganizationName(u"Quillbox"_s);
    QCoreApplication::setApplicationName(u"Quillbox"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLBOX_VERSION));
}

// Qt switches a locale that is not UTF-8 (LANG unset is "C") to UTF-8 by itself, and says so on standard error. A
// command's input and output are UTF-8 whatever the locale, so before every command's output that notice is noise.
QtMessageHandler defaultMessageHandler = nullptr;

void withoutLocaleNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(u"Detected locale"))
        return;
    defaultMessageHandler(type, context, message);
}

// A command: no window and no display, only QtCore.
int runCommand(int argc, char* argv[])
{
    defaultMessageHandler = qInstallMessageHandler(withoutLocaleNotice);
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(defaultMessageHandler);
    nameApplication();
    return CommandLine::run(QCoreApplication::arguments());
}

} // namespace

int main(int argc, char* argv[])
{
    switch (CommandLine::launchMode(argc, argv)) {
    case CommandLine::LaunchMode::command:
        return runCommand(argc, argv);
    case CommandLine::LaunchMode::clipboardKeeper:
        return ClipboardKeeper::run(argc, argv, ClipboardKeeperLauncher::readyLine);
    case CommandLine::LaunchMode::app:
        break;
    }

    QApplication application(argc, argv);
    nameApplication();
    QGuiApplication::setDesktopFileName(u"io.github.quillbox"_s);

    // The commands a desktop's own keyboard settings can bind, on any desktop.
    QCommandLineParser parser;
    parser.setApplicationDescription(u"A prompt library that lives in the system tray."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption toggle(u"toggle"_s, u"Show the window, or hide it when it is in front."_s);
    const QCommandLineOption show(u"show"_s, u"Show the window."_s);
    parser.addOption(toggle);
    parser.addOption(show);
    parser.process(application);
    const bool toggling = parser.isSet(toggle);
    const bool showing = toggling || parser.isSet(show);

    // Before the library is read: two processes must never write the same one.
    SingleInstance instance(PromptRepository::defaultDirectoryPath());
    switch (instance.start(toggling ? InstanceProtocol::toggleWord : InstanceProtocol::showWord)) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "%s\n", qUtf8Printable(instance.errorString()));
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    QuillboxApp app;
    QObject::connect(&instance, &SingleInstance::showRequested, &app, &QuillboxApp::showWindowForKeyboard);
    QObject::connect(&instance, &SingleInstance::toggleRequested, &app, &QuillboxApp::toggleWindowForKeyboard);
    instance.setCopyHandler([&app](const QString& text) { return app.copyToClipboard(text); });
    app.start();
    // Nothing was running: the command starts the app, and with it the window it asked for.
    if (showing)
        app.showWindowForKeyboard();
    return QApplication::exec();
}
