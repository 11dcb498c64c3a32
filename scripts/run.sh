#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a running Quillbox: installs what is missing, builds, starts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
if [[ -x "$build_dir/src/quillbox" ]]; then
    exec "$build_dir/src/quillbox" "$@"
fi
echo "Built the core library and its tests in $build_dir; the desktop app is not part of this build yet."
