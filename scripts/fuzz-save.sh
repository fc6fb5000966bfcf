#!/bin/sh
# Builds the save-file reader's fuzz target with clang and runs it for a
# bounded time.
#   scripts/fuzz-save.sh [SECONDS] [extra libFuzzer options...]
# SECONDS defaults to 60. The corpus grows in build/fuzz/corpus; a crash
# leaves its input as build/fuzz/crash-*.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$root/build/fuzz"
cxx=${CXX:-clang++-14}
command -v "$cxx" >/dev/null 2>&1 || cxx=clang++

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" --target fuzz_save_reader fuzz_save_seeds

mkdir -p "$build/corpus" "$build/seeds"
"$build/fuzz_save_seeds" "$build/seeds"
cd "$build"
exec ./fuzz_save_reader -max_total_time="$seconds" -max_len=4096 -dict="$root/fuzz/save.dict" \
  -print_final_stats=1 "$@" corpus seeds
