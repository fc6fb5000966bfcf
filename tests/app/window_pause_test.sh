#!/usr/bin/env bash
# A real window under Xvfb loses its focus to another window, then is taken
# off the screen (unmapped): each time the game holds its time (the trace's
# pause and resume share one frame and one game time, however long the
# pause) and goes on afterwards with no jump (the game time between the two
# pauses is the wall time between them).
#   window_pause_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

xlogo -geometry 120x120+0+0 >/dev/null 2>&1 &
other=$!
trap 'kill ${game:-} ${xvfb:-} ${other:-} 2>/dev/null || true; rm -rf "$work"' EXIT
logo=$(xdotool search --sync --onlyvisible --class xlogo | tail -1)

xdotool windowfocus --sync "$win"
sleep 0.3
xdotool windowfocus --sync "$logo"
wait_for log "paused: the window has lost its focus" 1 5
sleep 1.5
xdotool windowfocus --sync "$win"
wait_for log "resumed" 1 5
t_resumed=$(date +%s.%N)
sleep 1
xdotool windowunmap --sync "$win"
wait_for log "paused: " 2 5
t_paused=$(date +%s.%N)
sleep 1.5
xdotool windowmap --sync "$win"
xdotool windowfocus --sync "$win"
wait_for log "resumed" 2 5
sleep 0.5
kill -TERM "$game"
wait "$game" || true
game=

python3 - "$work/trace.jsonl" "$t_resumed" "$t_paused" <<'PY' || fail "the trace does not show play held"
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
held = [e for e in events if e["event"] in ("pause", "resume")]
print("trace:", " ".join(f'{e["event"]}@{e["frame"]}/{e["time"]:.3f}' for e in held))
assert [e["event"] for e in held] == ["pause", "resume"] * 2, "two pauses, each resumed"
for pause, resume in (held[0:2], held[2:4]):
    assert pause["frame"] == resume["frame"], "no frame ran while held"
    assert pause["time"] == resume["time"], "game time stood still while held"
played = held[2]["time"] - held[1]["time"]
wall = float(sys.argv[3]) - float(sys.argv[2])
print(f"between the pauses: {played:.3f} s of game time, {wall:.3f} s on the clock")
# Up to 0.1 s is allowed for either end's log line to be seen; a jump after
# the pause would add the pause's own 1.5 s.
assert abs(played - wall) < 0.4, "the game time after a pause runs as the clock does"
PY
grep -q "paused: the window is hidden\|paused: the window has lost its focus" "$work/game.log" || fail "no reason given"
echo "PASS: the window out of sight holds the game's time, and play goes on after it"
