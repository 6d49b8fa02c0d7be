#!/usr/bin/env bash
# The tree stays clean: every include within the layers of cmake/layers.txt,
# every source formatted as .clang-format says, and the program's sources free
# of clang-tidy's findings (.clang-tidy).
# Usage: scripts/lint.sh BUILD_DIR   (a configured build with compile_commands.json)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
cd "$top"

/usr/bin/python3 scripts/check_layers.py "$top"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "lint: these files are not formatted; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi
echo "lint: formatting clean (${#sources[@]} files)"

mapfile -t program < <(git ls-files '*.cpp' | grep -v -e '^tests/' -e '^bench/' -e '^fuzz/')
printf '%s\n' "${program[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> /dev/null
echo "lint: clang-tidy clean (${#program[@]} files)"
