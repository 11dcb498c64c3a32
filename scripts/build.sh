#!/usr/bin/env bash
# Configures and builds Quillbox into ./build (or $QUILLBOX_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLBOX_E2E_TESTS="${QUILLBOX_E2E_TESTS:-ON}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
