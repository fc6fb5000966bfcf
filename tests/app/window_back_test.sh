#!/usr/bin/env bash
# The back key (Escape) in a real window under Xvfb with no host attached:
# the game asks for its exit advertisement, which completes at once, and
# then closes its window as a phone's host closes the app; the run ends
# by itself, cleanly, its progress kept.
#   window_back_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

xdotool key --window "$win" Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the window is still open 10 s after the back key"
code=0
wait "$game" || code=$?
game=
[ "$code" -eq 0 ] || fail "the run ended with exit code $code"
grep -q '"event":"ad","kind":"interstitial","id":"exit_game"' "$work/trace.jsonl" ||
  fail "no exit advertisement was asked for before leaving"
grep -q "leaving the game" "$work/game.log" || fail "no log line says the game left"
[ -s "$work/data/playerInfo.bin" ] || fail "no save file after leaving"
echo "PASS: the back key asks for the exit advertisement and closes the window"
