// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/InstanceRequest.h"
#include "app/QuillboxApp.h"
#include "app/SingleInstance.h"
#include "storage/PromptRepository.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"Quillbox"_s);
    QApplication::setApplicationName(u"Quillbox"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUILLBOX_VERSION));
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
    const InstanceRequest request(QString::fromLatin1(toggling ? InstanceRequest::toggle : InstanceRequest::show));
    switch (instance.start(request)) {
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
    app.start();
    // Nothing was running: the command starts the app, and with it the window it asked for.
    if (showing)
        app.showWindowForKeyboard();
    return QApplication::exec();
}
