#!/usr/bin/env bash
# --autoplay plays the tutorial level to its end headless, from a fresh data
# folder: the trace shows the tutorial's five customers in order (suffixes 0
# to 4; only a loss brings the same one again), the labels "新手教程" for the
# first four and "VIP" for the fifth, then "Level    1" with customers
# assembled at random. A second run goes on from the saved progress into
# level 1, where autoplay collects the coins it sees: each is in the trace and
# the last count is the one saved on disk.
#   autoplay_tutorial_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # run NAME FRAMES
  SDL_AUDIODRIVER=dummy timeout 300 "$bin" --headless --frames "$2" --autoplay --seed 7 \
    --data-dir "$work/data" --trace "$work/$1.jsonl" >"$work/$1.log" 2>&1
}
run tutorial 4500
run level1 5400
"$bin" progress --data-dir "$work/data" >"$work/progress.json"
python3 - "$work/tutorial.jsonl" "$work/level1.jsonl" "$work/progress.json" <<'PY'
import json, sys
fail = []
events = [json.loads(line) for line in open(sys.argv[1])]
levels = [(e["levelNum"], e["leveldotNum"], e["label"]) for e in events if e["event"] == "level"]
print("labels:", levels)
order, last_win = [], None
for e in events:
    if e["event"] == "result":
        last_win = e["win"]
    elif e["event"] == "customer":
        t = e["template"]
        if t != "Human(Next)" and order and order[-1] == t and last_win is not False:
            fail.append("%s came twice without a loss between" % t)
        if not order or order[-1] != t:
            order.append(t)
        last_win = None
print("templates:", order)
want = ["Human(Next)%d" % k for k in range(5)] + ["Human(Next)"]
if order[:6] != want:
    fail.append("the templates came as %s, not %s" % (order[:6], want))
want_labels = [(0, k, "新手教程") for k in range(4)] + [(0, 4, "VIP"), (1, 0, "Level    1")]
if levels[:6] != want_labels:
    fail.append("the labels came as %s" % levels[:6])
random_ones = [e for e in events if e["event"] == "customer" and e["template"] == "Human(Next)"]
if not random_ones or random_ones[0]["hair"] is None:
    fail.append("no customer with a hair layout of its own after the tutorial")
results = [e["win"] for e in events if e["event"] == "result"]
print("tutorial run: %d wins, %d losses" % (results.count(True), results.count(False)))

later = [json.loads(line) for line in open(sys.argv[2])]
coins = [e["coin"] for e in later if e["event"] == "coin"]
print("second run: labels", [(e["levelNum"], e["leveldotNum"]) for e in later if e["event"] == "level"], "coins", coins)
if not coins:
    fail.append("autoplay collected no coin in level 1")
elif json.load(open(sys.argv[3]))["coin"] != coins[-1]:
    fail.append("the saved coin count is not the last one collected")
for f in fail:
    print("FAIL:", f)
sys.exit(1 if fail else 0)
PY
echo "PASS: the tutorial played to its end in order, then level 1; coins collected and saved"
