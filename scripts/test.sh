#!/usr/bin/env bash
# Installs what is missing, builds every test and runs them.
#   scripts/test.sh                 the normal (debug) build
#   scripts/test.sh --preset asan   the AddressSanitizer + UBSan build
#   scripts/test.sh --preset tsan   the ThreadSanitizer build (threaded tests only)
# Further arguments go to ctest (for example -R Lifecycle).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
if [ "${1:-}" = "--preset" ]; then preset="$2"; shift 2; fi
scripts/install-deps.sh
source scripts/env.sh
# Configured every time (quick with a cache), so an edited preset reaches an existing build folder.
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" -j "$jobs"
extra=()
case "$preset" in
  asan) export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ;;
  tsan) export TSAN_OPTIONS="halt_on_error=1"; extra=(-L threads) ;;
esac
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" "${extra[@]}" "$@"
