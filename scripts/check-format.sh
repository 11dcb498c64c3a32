#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file in src/ tests/ bench/ tools/ is not as clang-format 14 lays it out with the repo's
# .clang-format, and names the places. The binary is named with its version: another clang-format lays out the same
# code differently, and the tree is formatted with 14, Debian 12's. `clang-format-14 -i FILE...` fixes a file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! find src tests bench tools -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 clang-format-14 --dry-run --Werror; then
    echo "scripts/check-format.sh: the files above are not clang-formatted; run clang-format-14 -i on them" >&2
    exit 1
fi
# Every source file says its licence the machine-readable way.
missing=$(find src tests bench tools -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -L 'SPDX-License-Identifier: GPL-3.0-or-later' || true)
if [[ -n $missing ]]; then
    printf '%s\n' "$missing" >&2
    echo "scripts/check-format.sh: the files above lack the SPDX licence header (see any source file)" >&2
    exit 1
fi
