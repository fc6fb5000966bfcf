#!/usr/bin/env bash
# A coarse guard on the worst frame: an autoplayed headless run from a fresh
# data folder through wins, the win panel's photo, the shop, the settings and
# the collection writes one "FRAME MS" line a frame, the log sums them up, and
# no frame takes longer than a generous limit (SNIP_FRAME_LIMIT_MS, 10000 by
# default), so that a loaded two-core machine running a debug build passes.
# The budget itself is shown by timed runs of the release build, not here: this
# catches a frame that blocks (a wait on a worker that never ends, a decode
# of a huge file on the frame).
#   frame_times_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
limit="${SNIP_FRAME_LIMIT_MS:-10000}"
frames=5400
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
timeout 300 "$bin" --headless --frames "$frames" --autoplay --seed 7 --data-dir "$work/data" \
  --frame-times "$work/times.txt" 2>"$work/err"
fail=0
lines=$(wc -l <"$work/times.txt")
bad=$(grep -cvE '^[0-9]+ [0-9]+\.[0-9]{3}$' "$work/times.txt" || true)
if [ "$lines" -ne "$frames" ] || [ "$bad" -ne 0 ]; then
  echo "FAIL: $lines lines for $frames frames, $bad not \"FRAME MS\""; fail=1
fi
summary=$(grep -o 'frame times: .*' "$work/err" || true)
if [ -z "$summary" ]; then echo "FAIL: no summary in the log"; fail=1; else echo "$summary"; fi
worst=$(sort -k2 -g "$work/times.txt" | tail -1)
echo "worst: frame ${worst% *}, ${worst#* } ms (limit $limit ms)"
if awk -v ms="${worst#* }" -v limit="$limit" 'BEGIN { exit !(ms > limit) }'; then
  echo "FAIL: a frame took longer than $limit ms"; fail=1
fi
exit "$fail"
