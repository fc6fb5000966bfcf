#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the game in a real window under Xvfb, against the 150 MB goal:
# a plain run and an autoplayed one (its trace checked for a win panel, the shop, the collection
# and the settings), with --renderer auto, gpu and software. The GPU path is judged under Mesa's
# no-op driver (GALLIUM_NOOP=1: a GL driver that rasterizes nothing, as a phone's GPU keeps its
# work off the CPU; auto keeps the GPU there); under llvmpipe (Mesa rasterizing on the CPU, at its
# default thread count and at LP_NUM_THREADS=2) the driver's own memory is reported, not judged,
# and auto draws in software. The software renderer shows its frames on the window's own surface
# and loads no GL driver: it runs once, judged.
#   bench/memory/window-memory.sh [--bin PATH] [--plain-frames N] [--auto-frames N]
#                                 [--renderers "auto gpu software"] [--gl "noop llvmpipe"]
#                                 [--threads "default 2"]
# The binary defaults to build/release/app/snip-salon (cmake --preset release).
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/app/snip-salon
plain_frames=600
auto_frames=2700
renderers="auto gpu software"
gls="noop llvmpipe"
threads="default 2"
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --plain-frames) plain_frames="$2"; shift 2 ;;
    --auto-frames) auto_frames="$2"; shift 2 ;;
    --renderers) renderers="$2"; shift 2 ;;
    --gl) gls="$2"; shift 2 ;;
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
  local gl="$1"; shift
  local data="$work/data-$RANDOM" out="$work/status"
  mkdir -p "$data"
  rm -f "$out"
  local env_gl=(env -u GALLIUM_NOOP)
  case "$gl" in
    noop) env_gl=(env GALLIUM_NOOP=1) ;;
    llvmpipe/default | none) ;;
    llvmpipe/*) env_gl+=("LP_NUM_THREADS=${gl#llvmpipe/}") ;;
  esac
  xvfb-run -a -s "-screen 0 1280x1024x24" "${env_gl[@]}" bash -c '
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

printf '%-9s %-17s %-10s %9s %9s %7s\n' renderer "GL driver" run "peak MB" "end MB" "/150"
declare -A worst
for r in $renderers; do
  # The GL drivers this renderer meets: none for software.
  drivers=()
  if [ "$r" = software ]; then
    drivers=(none)
  else
    for g in $gls; do
      if [ "$g" = llvmpipe ]; then
        for t in $threads; do drivers+=("llvmpipe/$t"); done
      else
        drivers+=("$g")
      fi
    done
  fi
  for g in "${drivers[@]}"; do
    for run in plain autoplay; do
      args=(--renderer "$r")
      if [ "$run" = plain ]; then
        args+=(--frames "$plain_frames")
      else
        trace="$work/trace.jsonl"; rm -f "$trace"
        args+=(--frames "$auto_frames" --autoplay --seed 7 --trace "$trace")
      fi
      read -r hwm rss rc < <(measure "$g" "${args[@]}")
      note=""
      [ "$rc" != 0 ] && note=" (exit $rc)"
      if [ "$run" = autoplay ]; then
        for want in '"id":"level_win"' '"event":"shop","open":true' '"event":"collection","open":true' '"event":"setting"'; do
          grep -q "$want" "$trace" 2>/dev/null || note="$note (no $want in the trace: more --auto-frames)"
        done
      fi
      judged=yes
      case "$g" in llvmpipe/*) judged=no; note="$note (reported, not judged)" ;; esac
      awk -v r="$r" -v g="$g" -v run="$run" -v h="$hwm" -v s="$rss" -v goal="$goal_kb" -v n="$note" \
        'BEGIN { printf "%-9s %-17s %-10s %9.1f %9.1f %6.2fx%s\n", r, g, run, h / 1024, s / 1024, h / goal, n }'
      if [ "$judged" = yes ] && [ "$hwm" -gt "${worst[$r]:-0}" ]; then worst[$r]=$hwm; fi
    done
  done
done
for r in $renderers; do
  if [ "${worst[$r]:-0}" -gt 0 ]; then
    awk -v r="$r" -v w="${worst[$r]}" \
      'BEGIN { printf "goal (%s, judged runs): highest peak %.1f MB of 150 MB\n", r, w / 1024 }'
  fi
done
