#!/usr/bin/env bash
# --autoplay plays headless through the pointer: within 40 s of game time the
# trace shows customers, true hair cut, no more false hair cut than true, and
# a result; a second run with the same seed writes the same trace, and another
# seed plays differently. The touch script --record wrote of the first run,
# replayed with its seed, writes that run's trace again.
#   autoplay_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # run NAME SEED [OPTION...]: a fresh data folder each time, so both start from nothing
  timeout 120 "$bin" --headless --frames 2400 --autoplay --seed "$2" "${@:3}" \
    --data-dir "$work/data-$1" --trace "$work/$1.jsonl" 2>"$work/$1.err"
}
run a 7 --record "$work/a.touch"
run b 7
run c 8
fail=0
timeout 120 "$bin" --headless --frames 2400 --seed 7 --data-dir "$work/data-r" --replay "$work/a.touch" \
  --trace "$work/r.jsonl" 2>"$work/r.err"
if cmp -s "$work/a.jsonl" "$work/r.jsonl"; then
  echo "PASS: the recorded touch script replays the run ($(grep -vc '^#' "$work/a.touch") events)"
else
  echo "FAIL: replaying the recorded script wrote another trace"; diff "$work/a.jsonl" "$work/r.jsonl" | head -5; fail=1
fi
count() { grep -c "$2" "$work/$1.jsonl" || true; }
for name in a c; do
  customers=$(count "$name" '"event":"customer"')
  true_cuts=$(count "$name" '"event":"cut","hair":"true"')
  false_cuts=$(count "$name" '"event":"cut","hair":"false"')
  results=$(count "$name" '"event":"result"')
  echo "run $name: $customers customers, $true_cuts true cuts, $false_cuts false cuts, $results results"
  if [ "$customers" -lt 1 ] || [ "$true_cuts" -lt 20 ] || [ "$results" -lt 1 ] || [ "$false_cuts" -gt "$true_cuts" ]; then
    echo "FAIL: run $name did not play a haircut through"; fail=1
  fi
done
if cmp -s "$work/a.jsonl" "$work/b.jsonl"; then
  echo "PASS: one seed, one trace ($(wc -l <"$work/a.jsonl") lines)"
else
  echo "FAIL: two runs with seed 7 wrote different traces"; diff "$work/a.jsonl" "$work/b.jsonl" | head -5; fail=1
fi
if cmp -s "$work/a.jsonl" "$work/c.jsonl"; then
  echo "FAIL: seeds 7 and 8 wrote the same trace"; fail=1
fi
exit "$fail"
