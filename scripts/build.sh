#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Quillbox into ./build (or $QUILLBOX_BUILD_DIR).
#
#   scripts/build.sh [CMake configure arguments...] [-- cmake --build arguments...]
#
# e.g. `scripts/build.sh -DQUILLBOX_BUILD_BENCHMARKS=ON` builds everything, `scripts/build.sh -- --target quillbox`
# only the app. CMake's configure output goes to <build>/configure.log; it is printed when configuring fails or warns.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}

configure_args=()
build_args=()
while (($# > 0)); do
    if [[ $1 == -- ]]; then
        shift
        build_args=("$@")
        break
    fi
    configure_args+=("$1")
    shift
done

mkdir -p "$build_dir"
log=$build_dir/configure.log
if ! cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLBOX_E2E_TESTS="${QUILLBOX_E2E_TESTS:-ON}" "${configure_args[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "scripts/build.sh: configuring $build_dir failed; CMake's output is above and in $log" >&2
    exit 1
fi
if grep -q '^CMake .*Warning' "$log"; then
    cat "$log" >&2
fi
cmake --build "$build_dir" --parallel "$(nproc)" "${build_args[@]}"
