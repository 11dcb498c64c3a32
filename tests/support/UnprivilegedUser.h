// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Programs that refuse to run as root (sway: "Unable to drop root"), and the clients that must share their runtime
// folder, run as the unprivileged user `nobody` when the tests run as root, as CI does; run by anyone else they run
// as that user. The switch is setpriv's (util-linux), which keeps the parent-death signal that ChildProcess sets: the
// kernel clears it when the user changes, and a test killed by ctest's timeout must still take its programs along.
namespace UnprivilegedUser {

constexpr unsigned int nobody = 65534;

// The tests run as root, so their programs are switched to `nobody`.
bool isSwitching();

// The program to start and its arguments: `program` with `arguments` through setpriv when switching, as they are
// otherwise.
QString program(const QString& program);
QStringList arguments(const QString& program, const QStringList& arguments);

// Makes `path` and everything under it belong to the user the programs run as (nothing to do unless switching); false
// with `error` set when that fails.
bool handOver(const QString& path, QString* error);

} // namespace UnprivilegedUser
