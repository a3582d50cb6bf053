#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The format check, run by CTest: every C++ file of the tree as the committed .clang-format has it.
# The layer check's fixture tree is left as it is, offences and all.
# Usage: check-format.sh [ROOT] (default: the project). Prints each file that differs.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
find src tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -not -path 'tests/layers/data/*' -print0 |
  sort -z | xargs -0 clang-format --dry-run -Werror
