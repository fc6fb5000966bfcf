#!/usr/bin/env bash
# The frame budget of a whole play-through: the game plays itself (autoplay visits the shop, the
# settings, the collection and plays clumsy rounds) for N frames from a fresh data folder, with
# --frame-times, in the headless software renderer, in the software window and in the GPU window
# under Mesa's no-op driver (GALLIUM_NOOP=1: the CPU cost a phone with a GPU pays), each window on
# its own Xvfb. Prints per run the median, 99th percentile and worst frame (with its number and
# the trace events of that frame), the frames over the 16.7 ms budget and worst / median, and
# judges both goals: worst at most 3 x median, nothing over 16.7 ms. Headless draws nothing on
# most frames, so its median is the cost of a frame without drawing.
#   bench/frames/frame-budget.sh [--bin PATH] [--frames N] [--seed S] [--runs "headless software gpu"]
#                                [--keep DIR]
# The binary defaults to build/release/app/snip-salon (cmake --preset release). Run it on an
# otherwise idle machine: the figures are wall times of the main thread.
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/app/snip-salon
frames=10800
seed=7
runs="headless software gpu"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "no $bin: cmake --preset release && cmake --build build/release -j 4" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "$keep" ] || mkdir -p "$keep"

# run NAME: plays the run NAME into $work/NAME.{times,trace,log}.
run() {
  local name="$1" out="$work/$1"
  local args=(--autoplay --seed "$seed" --frames "$frames" --data-dir "$out.data"
              --frame-times "$out.times" --trace "$out.trace")
  case "$name" in
    headless) SDL_AUDIODRIVER=dummy "$bin" --headless "${args[@]}" >"$out.log" 2>&1 ;;
    software | gpu)
      local env_gl=(env -u GALLIUM_NOOP)
      [ "$name" = gpu ] && env_gl=(env GALLIUM_NOOP=1)
      Xvfb -displayfd 3 -screen 0 1280x2000x24 -nolisten tcp 3>"$out.display" >/dev/null 2>&1 &
      local xvfb=$!
      for _ in $(seq 100); do [ -s "$out.display" ] && break; sleep 0.1; done
      DISPLAY=":$(head -1 "$out.display")" SDL_AUDIODRIVER=dummy "${env_gl[@]}" \
        "$bin" --renderer "$name" "${args[@]}" >"$out.log" 2>&1
      kill "$xvfb" 2>/dev/null
      wait "$xvfb" 2>/dev/null
      ;;
    *) echo "unknown run $name" >&2; return 2 ;;
  esac
}

status=0
printf '%-9s %9s %9s %9s %7s %8s %6s  %s\n' run median p99 worst frame ">16.7" "x med" "worst frame's events"
for name in $runs; do
  run "$name" || { echo "$name: the game failed; its log:"; cat "$work/$name.log"; status=1; continue; }
  [ -z "$keep" ] || cp "$work/$name.times" "$work/$name.trace" "$work/$name.log" "$keep/" 2>/dev/null
  python3 - "$name" "$work/$name.times" "$work/$name.trace" <<'PY' || status=1
import json, sys
name, times, trace = sys.argv[1:4]
rows = [line.split() for line in open(times) if line.strip()]
ms = sorted(float(r[1]) for r in rows)
if not ms:
    print(f"{name}: no frame times"); sys.exit(1)
median = ms[len(ms) // 2]
p99 = ms[min(len(ms) - 1, int(len(ms) * 0.99))]
worst_frame, worst = max(((int(r[0]), float(r[1])) for r in rows), key=lambda fr: fr[1])
over = sum(1 for m in ms if m > 16.7)
events = []
for line in open(trace):
    try:
        e = json.loads(line)
    except ValueError:
        continue
    if e.get("frame") == worst_frame:
        events.append(e.get("event", "?"))
ratio = worst / median if median > 0 else float("inf")
print(f"{name:<9} {median:9.3f} {p99:9.3f} {worst:9.3f} {worst_frame:7d} {over:8d} {ratio:6.0f}  {' '.join(events[:6]) or '-'}")
sys.exit(0 if over == 0 and ratio <= 3 else 3)
PY
  [ $? -eq 1 ] && status=1
done
echo "goals: worst <= 3 x median, no frame over 16.7 ms (ms; one run each)"
exit $status
