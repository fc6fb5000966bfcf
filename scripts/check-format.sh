#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says
# (clang-format --dry-run -Werror); `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files follow .clang-format"
