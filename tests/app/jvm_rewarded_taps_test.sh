#!/usr/bin/env bash
# Two quick taps on the shop's Unlock against the Java advertisement host,
# whose answers come late: the first request fails, a second would complete.
# The button asks once and waits for that answer, so the failure is the only
# answer to the two taps; a later tap then earns the clipper, and the
# completion the host sends for it is not lost.
#   jvm_rewarded_taps_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; [ -f "$work/err" ] && tail -20 "$work/err"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # see jvm_at_run_time_test.sh

# The HUD's shop button, then Unlock twice within 6 frames (far less than the
# host's 300 ms), then once more 20000 frames later (seconds, long after the
# answer). Layout points at 1080 x 1920, origin bottom-left; Unlock's place
# comes from the layout, so that a restyled shop keeps the test pressing it.
layout="$(dirname "$0")/../../assets/art/layout.json"
read -r ux uy < <(python3 -c 'import json, sys; print(*json.load(open(sys.argv[1]))["shop"]["buy"]["pos"])' "$layout")
cat >"$work/taps.touch" <<TOUCH
200 down 100 400
202 up 100 400
260 down $ux $uy
262 up $ux $uy
266 down $ux $uy
268 up $ux $uy
20000 down $ux $uy
20002 up $ux $uy
TOUCH
SNIP_AD_DELAY_MS=300 SNIP_AD_OUTCOMES=error,completed_closed \
  "$bin" --headless --frames 40000 --seed 3 --ad-host jvm --data-dir "$work/data" --replay "$work/taps.touch" \
  --trace "$work/trace.jsonl" >"$work/out" 2>"$work/err" || fail "status $?"
grep -q "the Java advertisement host is attached" "$work/err" || fail "the host was not attached"
requests=$(grep -c '"kind":"rewarded"' "$work/trace.jsonl" || true)
grants=$(grep -c '"event":"grant"' "$work/trace.jsonl" || true)
[ "$requests" = 2 ] || fail "$requests rewarded requests for three taps, two of them quick (want 2)"
[ "$grants" = 1 ] || fail "$grants clippers granted for one watched advertisement"
! grep -q "a completion with no advertisement of the shop waiting" "$work/data/snip-salon.log" ||
  fail "a completion was dropped"
locked=$("$bin" progress --data-dir "$work/data" | python3 -c 'import json, sys; print(len(json.load(sys.stdin)["mouse"]))')
[ "$locked" = 14 ] || fail "$locked clippers locked on disk (want 14)"
echo "PASS: $requests requests, $grants grant, $locked locked on disk"
