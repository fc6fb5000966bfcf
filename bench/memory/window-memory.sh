#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the game in a real window under Xvfb, against the 150 MB goal:
# a plain run and an autoplayed one (its trace checked for a win panel, the shop, the collection
# and the settings), through the accelerated renderer and the software one, with Mesa's llvmpipe
# at its default thread count (one per core; the goal is judged on this) and at LP_NUM_THREADS=2
# (the software renderer shows its frames on the window's own surface and loads no GL driver, so
# the thread count changes nothing there).
#   bench/memory/window-memory.sh [--bin PATH] [--plain-frames N] [--auto-frames N]
#                                 [--renderers "gpu software"] [--threads "default 2"]
# The binary defaults to build/release/app/snip-salon (cmake --preset release).
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/app/snip-salon
plain_frames=600
auto_frames=2700
renderers="gpu software"
threads="default 2"
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --plain-frames) plain_frames="$2"; shift 2 ;;
    --auto-frames) auto_frames="$2"; shift 2 ;;
    --renderers) renderers="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "no $bin: cmake --preset release && cmake --build build/release -j 4" >&2; exit 2; }
goal_kb=$((150 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the game in a window under its own Xvfb and prints "HWM_KB RSS_KB" read from
# /proc/<pid>/status, polled until the process ends (VmHWM only grows, so the last read is the peak
# up to a few milliseconds before exit; exit only frees).
measure() {
  local lp="$1"; shift
  local data="$work/data-$RANDOM" out="$work/status"
  mkdir -p "$data"
  rm -f "$out"
  local env_lp=()
  [ "$lp" != default ] && env_lp=(env "LP_NUM_THREADS=$lp")
  xvfb-run -a -s "-screen 0 1280x1024x24" "${env_lp[@]}" bash -c '
    "$@" >/dev/null 2>&1 &
    pid=$!
    hwm=0; rss=0
    while kill -0 $pid 2>/dev/null; do
      s=$(cat /proc/$pid/status 2>/dev/null) || break
      h=$(awk "/^VmHWM:/ {print \$2}" <<<"$s"); r=$(awk "/^VmRSS:/ {print \$2}" <<<"$s")
      [ -n "$h" ] && hwm=$h && rss=$r
      sleep 0.1
    done
    wait $pid; echo "$hwm $rss $?" > "'"$out"'"' _ "$bin" --data-dir "$data" "$@"
  cat "$out" 2>/dev/null || echo "0 0 1"
}

printf '%-9s %-8s %-10s %9s %9s %7s\n' renderer llvmpipe run "peak MB" "end MB" "/150"
declare -A worst
for r in $renderers; do
  for t in $threads; do
    for run in plain autoplay; do
      args=(--renderer "$r")
      if [ "$run" = plain ]; then
        args+=(--frames "$plain_frames")
      else
        trace="$work/trace.jsonl"; rm -f "$trace"
        args+=(--frames "$auto_frames" --autoplay --seed 7 --trace "$trace")
      fi
      read -r hwm rss rc < <(measure "$t" "${args[@]}")
      note=""
      [ "$rc" != 0 ] && note=" (exit $rc)"
      if [ "$run" = autoplay ]; then
        for want in '"id":"level_win"' '"event":"shop","open":true' '"event":"collection","open":true' '"event":"setting"'; do
          grep -q "$want" "$trace" 2>/dev/null || note="$note (no $want in the trace: more --auto-frames)"
        done
      fi
      awk -v r="$r" -v t="$t" -v run="$run" -v h="$hwm" -v s="$rss" -v g="$goal_kb" -v n="$note" \
        'BEGIN { printf "%-9s %-8s %-10s %9.1f %9.1f %6.2fx%s\n", r, t, run, h / 1024, s / 1024, h / g, n }' 
      if [ "$t" = default ] && [ "$hwm" -gt "${worst[$r]:-0}" ]; then worst[$r]=$hwm; fi
    done
  done
done
for r in $renderers; do
  if [ "${worst[$r]:-0}" -gt 0 ]; then
    awk -v r="$r" -v w="${worst[$r]}" \
      'BEGIN { printf "goal (%s, default llvmpipe threads): highest peak %.1f MB of 150 MB\n", r, w / 1024 }'
  fi
done
