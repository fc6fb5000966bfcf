#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each
# chosen target for a bounded time, then prints, per target, the executions,
# the new coverage (corpus units added) and the findings.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS (default 60) is per target; TARGET is one of: save hair_layout
# art_layout clip content_lists touch_script png host_message (default: all). JOBS=N runs N
# targets at once (default 1). Each target's corpus grows in
# build/fuzz/corpus/<target>; a crash, leak or hang leaves its input in
# build/fuzz/findings/<target>/. Keep a fixed one as a regression case in
# fuzz/regressions/<target>/, which the normal test run replays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
all=(save hair_layout art_layout clip content_lists touch_script png host_message)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
parallel=${JOBS:-1}

"$root/scripts/install-deps.sh"
source "$root/scripts/env.sh"
build="$root/build/fuzz"
(cd "$root" && cmake --preset fuzz >/dev/null)
cmake --build "$build" -j "$jobs" --target assets fuzz_save_seeds $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds: the real files each reader meets, and the kept cases.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{save,hair_layout,art_layout,clip,content_lists,touch_script,png,host_message}
"$build/fuzz/fuzz_save_seeds" "$seeds/save"
cp "$root"/assets/hair/layouts/*.json "$seeds/hair_layout/"
{ cat "$root/assets/art/layout.json"; printf '\0'; cat "$root/assets/art/manifest.json"; } >"$seeds/art_layout/both"
cp "$root"/assets/clips/*.json "$seeds/clip/"
cp "$root"/assets/data/*.json "$seeds/content_lists/"
printf '# a stroke\n1 down 540 960\n2 move 600 900\n3 move 660 880\n4 up 660 880\n5 back\n6 right\n' \
  >"$seeds/touch_script/stroke"
find "$build/assets/art" -name '*.png' -size -16k -exec cp {} "$seeds/png/" \;
for m in AdCompleteCallback AdCloseCallback AdErrorCallback AdSkipCallback AdReadyCallback CallBackAdMessage; do
  printf '\001AndroidHelper\000%s\000text' "$m" >"$seeds/host_message/$m"
done
printf '\000AndroidHelper\000AdCompleteCallback\000' >"$seeds/host_message/before-ready"
for t in "${all[@]}"; do
  [ -d "$root/fuzz/regressions/$t" ] && cp "$root/fuzz/regressions/$t"/* "$seeds/$t/" 2>/dev/null || true
done

max_len() {
  case "$1" in
    art_layout) echo 65536 ;;
    hair_layout) echo 32768 ;;
    png) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  local dict=()
  [ "$t" = save ] && dict=(-dict="$root/fuzz/save.dict")
  (cd "$build/findings/$t" && ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" \
    -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    "$build/corpus/$t" "$seeds/$t" >"$build/findings/$t.log" 2>&1) || true
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-14s %14s %10s %9s\n' target executions new-units findings
for t in "${targets[@]}"; do
  log="$build/findings/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  added=$(grep -o 'stat::new_units_added: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$build/findings/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-14s %14s %10s %9s\n' "$t" "$execs" "$added" "$found"
  if [ "$found" -gt 0 ] || ! grep -q 'Done [0-9]* runs' "$log"; then
    status=1
    echo "  see $log"
  fi
done
exit $status
