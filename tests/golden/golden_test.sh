#!/usr/bin/env bash
# The golden replay: tutorial.touch (the pointer of an autoplayed run of the
# tutorial level and the first customers of level 1) is replayed headless with
# seed 7 from a fresh data folder, and the run's trace must equal
# tutorial.trace.jsonl line by line. It catches drift anywhere in the game:
# customer assembly, cutting, the meter, the level flow, saves.
#
# When a change is meant to alter the trace, regenerate it and commit the new
# tutorial.trace.jsonl in the same commit, saying why it changed:
#   tests/golden/golden_test.sh build/debug/app/snip-salon --update
# When the game changes so much that the recorded strokes no longer fit (a
# customer placed elsewhere, a new screen in the way), record the script anew:
#   tests/golden/golden_test.sh build/debug/app/snip-salon --record
#   golden_test.sh SNIP_SALON_BINARY [--update|--record]
set -euo pipefail
bin="$1"
mode="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
seed=7
frames=4800  # 80 s of game time: the tutorial (each win with its panel) and two customers of level 1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ "$mode" = "--record" ]; then
  timeout 300 "$bin" --headless --frames "$frames" --autoplay --seed "$seed" --data-dir "$work/rec" \
    --record "$here/tutorial.touch" 2>"$work/rec.err" || { cat "$work/rec.err"; exit 1; }
  echo "recorded $(grep -vc '^#' "$here/tutorial.touch") events to $here/tutorial.touch"
  mode=--update
fi
last=$(grep -v '^#' "$here/tutorial.touch" | tail -1 | cut -d' ' -f1)
timeout 100 "$bin" --headless --frames $((last + 240)) --seed "$seed" --data-dir "$work/data" \
  --replay "$here/tutorial.touch" --trace "$work/trace.jsonl" 2>"$work/err" || { cat "$work/err"; exit 1; }
if [ "$mode" = "--update" ]; then
  cp "$work/trace.jsonl" "$here/tutorial.trace.jsonl"
  echo "stored $(wc -l <"$here/tutorial.trace.jsonl") trace lines in $here/tutorial.trace.jsonl"
  exit 0
fi
if diff -u "$here/tutorial.trace.jsonl" "$work/trace.jsonl" >"$work/diff"; then
  echo "PASS: the replay's $(wc -l <"$work/trace.jsonl") trace lines equal the stored trace"
  grep -o '"event":"[a-z]*"' "$work/trace.jsonl" | sort | uniq -c
  exit 0
fi
echo "FAIL: the replay's trace differs from tests/golden/tutorial.trace.jsonl (first differences below)."
echo "If the change is meant, run: tests/golden/golden_test.sh $bin --update (and say why in the commit)"
head -40 "$work/diff"
exit 1
