#!/usr/bin/env bash
# Frames of the screens around the haircut, captured headless with autoplay from a fresh data
# folder (seed 7), and one contact sheet per screen: the frames side by side at a quarter size.
#   scripts/screens.sh [--bin GAME] [--assets DIR] OUT_DIR
# Two builds captured into two folders give before/after sheets of the same frames.
# Needs netpbm (pngtopnm, pamscale, pnmcat, pnmtopng).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/debug/app/snip-salon
assets=
while [ $# -gt 1 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --assets) assets="$2"; shift 2 ;;
    *) break ;;
  esac
done
out="${1:?usage: scripts/screens.sh [--bin GAME] [--assets DIR] OUT_DIR}"
bin="$(realpath "$bin")"
mkdir -p "$out/frames"
out="$(realpath "$out")"
[ -n "$assets" ] && export SNIP_ASSETS="$(realpath "$assets")"
jobs="${SNIP_JOBS:-4}"

# screen name, then its frames (the autoplayed run with seed 7: the tutorial's first customer at
# 91, its win panel from 230 and its clipper grant at 400, the shop from 541 with an unlock at
# 728, the collection from 1458, a coin from 3941 collected at 3966, a loss at 5087; at 540 x 960
# the clipper at its resting place and the shop).
sheets=(
  "splash 5 45 85"
  "start 92 100 115 135 160"
  "win 232 260 330 402 420"
  "shop 545 600 700 732 745 770"
  "collection 1475 1560 1640"
  "coin 3945 3952 3960 3970"
  "loss 5090 5105 5125 5150 5185"
)

capture() {  # name frame [extra options]
  local name=$1 frame=$2; shift 2
  local data; data="$(mktemp -d)"
  "$bin" --headless --autoplay --seed 7 --data-dir "$data" --frames "$frame" \
    --screenshot "$out/frames/$name-$frame.png" "$@" >/dev/null 2>&1 || echo "capture $name $frame failed" >&2
  rm -rf "$data"
}

for sheet in "${sheets[@]}"; do
  read -r name frames <<<"$sheet"
  for f in $frames; do
    capture "$name" "$f" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
done
capture small 95 --screen 540x960 &
capture small 545 --screen 540x960 &
(data="$(mktemp -d)"; "$bin" file-test --headless --frames 30 --data-dir "$data/d" \
  --screenshot "$out/frames/filetest-30.png" >/dev/null 2>&1; rm -rf "$data") &
(printf '20 down 300 700\n21 up 300 700\n40 down 800 700\n41 up 800 700\n60 down 800 1100\n61 up 800 1100\n' \
  >"$out/frames/line.touch"
 "$bin" line-test --headless --frames 90 --replay "$out/frames/line.touch" \
  --screenshot "$out/frames/linetest-90.png" >/dev/null 2>&1) &
wait

# One row per screen, frames in order, each scaled to a quarter, 8 px apart.
for sheet in "${sheets[@]}" "small 95 545" "filetest 30" "linetest 90"; do
  read -r name frames <<<"$sheet"
  parts=()
  for f in $frames; do
    png="$out/frames/$name-$f.png"
    [ -f "$png" ] || continue
    pngtopnm "$png" | pamscale -xsize 270 >"$out/frames/$name-$f.pnm"
    parts+=("$out/frames/$name-$f.pnm")
  done
  [ ${#parts[@]} -gt 0 ] || continue
  pnmcat -white -lr -jtop "${parts[@]}" | pnmtopng >"$out/sheet-$name.png"
  rm -f "${parts[@]}"
done
echo "sheets in $out: $(cd "$out" && ls sheet-*.png | tr '\n' ' ')"
