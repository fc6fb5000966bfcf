#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (see `snip-salon --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/env.sh
unset ALSOFT_DRIVERS  # play with the real sound device when there is one
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build/release -j "$jobs" --target snip-salon assets
exec build/release/app/snip-salon "$@"
