#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a passing test suite: installs what is missing, builds, runs ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
# The benchmarks are built too (not run), so a change that breaks one shows here.
"$root/scripts/build.sh" -DQUILLBOX_BUILD_BENCHMARKS=ON
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
cd "$build_dir"
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
