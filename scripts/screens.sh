#!/usr/bin/env bash
# Frames of the screens around the haircut, captured headless with autoplay from a fresh data
# folder (seed 7), and one contact sheet per screen: the frames side by side at a quarter size.
#   scripts/screens.sh [--bin GAME] [--assets DIR] OUT_DIR
# Two builds captured into two folders give before/after sheets of the same moments.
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

# The frames are counted from the events of one traced autoplayed run (seed 7), so that two builds
# whose runs drift apart (a button moved, so autoplay's finger arrives a few frames later) are
# still shown at the same moments: the first win panel's offer and grant, the first shop's opening
# and unlock, the first collection's opening, the first coin collected, the first loss.
rm -f "$out/frames/run.jsonl"
trace_data="$(mktemp -d)"
"$bin" --headless --frames 6000 --autoplay --seed 7 --data-dir "$trace_data" --trace "$out/frames/run.jsonl" \
  >/dev/null 2>&1 || { echo "the traced run failed" >&2; exit 1; }
rm -rf "$trace_data"
mapfile -t sheets < <(python3 - "$out/frames/run.jsonl" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
def first(kind, after=0, **fields):
    for e in events:
        if e["event"] == kind and e["frame"] > after and all(e.get(k) == v for k, v in fields.items()):
            return e["frame"]
    sys.exit(f"screens: no {kind} {fields} in the traced run")
offer, grant = first("offer"), first("grant")
shop = first("shop", open=True)
unlock = first("grant", after=shop)
collection, coin, loss = first("collection", open=True), first("coin"), first("result", win=False)
def line(name, *frames): print(name, *frames)
line("splash", 5, 45, 85)
line("start", 92, 100, 115, 135, 160)
line("win", offer + 2, offer + 30, offer + 100, grant + 2, grant + 20)
line("shop", shop + 4, shop + 59, unlock + 4, unlock + 17, unlock + 42)
line("collection", collection + 17, collection + 102, collection + 182)
line("coin", coin - 28, coin - 15, coin - 6, coin + 4)
line("loss", loss + 3, loss + 18, loss + 38, loss + 63, loss + 98)
PY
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
