// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/QuillboxApp.h"
#include "app/SingleInstance.h"
#include "storage/PromptRepository.h"

#include <QApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"Quillbox"_s);
    QApplication::setApplicationName(u"Quillbox"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUILLBOX_VERSION));
    QGuiApplication::setDesktopFileName(u"io.github.quillbox"_s);

    // Before the library is read: two processes must never write the same one.
    SingleInstance instance(PromptRepository::defaultDirectoryPath());
    switch (instance.start()) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "%s\n", qUtf8Printable(instance.errorString()));
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    QuillboxApp app;
    QObject::connect(&instance, &SingleInstance::showRequested, &app, &QuillboxApp::showWindow);
    app.start();
    return QApplication::exec();
}
