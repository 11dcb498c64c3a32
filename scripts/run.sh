#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One command from a fresh Debian 12 machine to a running Quillbox: installs what is missing, builds the app (and
# nothing else: no tests, no tools), starts it. Arguments go to the app.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -- --target quillbox
exec "$build_dir/src/quillbox" "$@"
