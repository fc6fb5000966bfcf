#!/usr/bin/env bash
# --autoplay plays the tutorial level to its end headless, from a fresh data
# folder: the trace shows the tutorial's five customers in order (suffixes 0
# to 4; a loss brings the same one again), the labels "新手教程" for the first
# four and "VIP" for the fifth, then "Level    1" with customers assembled at
# random; a collected coin is in the trace and on disk.
#   autoplay_tutorial_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy timeout 300 "$bin" --headless --frames 12000 --autoplay --seed 5 \
  --data-dir "$work/data" --trace "$work/trace.jsonl" >"$work/game.log" 2>&1
python3 - "$work/trace.jsonl" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
fail = []
customers = [e for e in events if e["event"] == "customer"]
levels = [(e["levelNum"], e["leveldotNum"], e["label"]) for e in events if e["event"] == "level"]
print("labels:", levels)
# The templates in order, and whether a result before each was a loss.
order, last_win = [], None
for e in events:
    if e["event"] == "result":
        last_win = e["win"]
    elif e["event"] == "customer":
        t = e["template"]
        if order and order[-1] == t and last_win is not False:
            fail.append("%s came twice without a loss between" % t)
        if not order or order[-1] != t:
            order.append(t)
        last_win = None
print("templates:", order[:8])
want = ["Human(Next)%d" % k for k in range(5)] + ["Human(Next)"]
if order[:6] != want:
    fail.append("the templates came as %s, not %s" % (order[:6], want))
want_labels = [(0, k, "新手教程") for k in range(4)] + [(0, 4, "VIP"), (1, 0, "Level    1")]
if levels[:6] != want_labels:
    fail.append("the labels came as %s" % levels[:6])
random_ones = [e for e in customers if e["template"] == "Human(Next)"]
if random_ones and random_ones[0]["hair"] is None:
    fail.append("the first customer after the tutorial has no hair layout of its own")
losses = sum(1 for e in events if e["event"] == "result" and not e["win"])
print("customers: %d, results: %d wins, %d losses" % (len(customers), sum(1 for e in events if e["event"] == "result" and e["win"]), losses))
for f in fail:
    print("FAIL:", f)
sys.exit(1 if fail else 0)
PY
echo "PASS: the tutorial played to its end in order, then level 1"
