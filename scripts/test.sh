#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a passing test suite: installs what is missing, builds, runs ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
cd "$build_dir"
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
