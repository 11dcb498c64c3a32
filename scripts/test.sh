#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One command from a fresh Debian 12 machine to a passing test suite:
#   1. installs what is missing;
#   2. checks the layout (clang-format) and the include layering of the sources;
#   3. builds everything, benchmarks included (not run), with warnings as errors, and runs ctest;
#   4. builds the core and views tests again with AddressSanitizer and UndefinedBehaviorSanitizer, in
#      <build>-sanitize, and runs them.
# Arguments go to the ctest of step 3 (`scripts/test.sh -L e2e`); a run that picks its tests so skips step 4.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${QUILLBOX_BUILD_DIR:-$root/build}
sanitize_dir=$build_dir-sanitize

"$root/scripts/install-deps.sh"

"$root/scripts/check-format.sh"
python3 "$root/scripts/check-layers.py"

"$root/scripts/build.sh" -DQUILLBOX_BUILD_BENCHMARKS=ON
(cd "$build_dir" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@")

if (($# > 0)); then
    exit 0
fi

# The tests of the core (model, storage, store) and of the screens cover the code with the most memory and
# arithmetic to get wrong; the shell, services and end-to-end tests mostly wait on X servers and child processes.
# Only what those tests need is built. Debug: it compiles in two thirds of the time of an optimised build, and leaves
# Q_ASSERT on, in our code and in Qt's inline code, as one more check.
echo "Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) of the core and views tests in $sanitize_dir"
QUILLBOX_BUILD_DIR=$sanitize_dir "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLBOX_SANITIZE=ON -DQUILLBOX_E2E_TESTS=OFF -DQUILLBOX_BUILD_BENCHMARKS=OFF \
    -- --target quillbox_tests_core quillbox_tests_views
# Undefined behaviour already ends the test (-fno-sanitize-recover); the stack says where it happened.
(cd "$sanitize_dir" && UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --no-tests=error --parallel "$(nproc)" -L 'core|views')
