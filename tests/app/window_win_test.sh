#!/usr/bin/env bash
# A real window under Xvfb, real mouse strokes through xdotool: strokes over
# all of the first tutorial customer's hair to cut (and some of the hair to
# keep below it, not enough to empty the meter), then the finger lifts and
# the cut is judged a win (at most 5 true-hair dots left); the win panel's
# next button brings the next tutorial customer. Its window is asked to draw
# through the GPU (SNIP_WINDOW_ARGS=--renderer gpu), which it does even though
# Xvfb's GL rasterizes on the CPU.
#   window_win_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"
grep -q "window: drawing through the accelerated renderer .*: asked for with --renderer gpu" "$work/game.log" ||
  fail "--renderer gpu did not keep the accelerated renderer"

# Rows over the bun (x = 378 to 706, y = 1405 to 1591), the finger down all along.
read -r sx sy < <(to_window 330 1600)
xdotool mousemove --window "$win" "$sx" "$sy" mousedown 1
sleep 0.1
left=330 right=760
for y in 1600 1560 1520 1480 1450; do
  read -r ax ay < <(to_window "$left" "$y")
  read -r bx by < <(to_window "$right" "$y")
  for i in $(seq 0 16); do
    xdotool mousemove --window "$win" $((ax + (bx - ax) * i / 16)) "$ay"
    sleep 0.02
  done
  t=$left left=$right right=$t
done
xdotool mouseup 1
# The win panel opens 0.5 s after the judging; its buttons come with the
# award 0.6 s later and take presses once they have grown to their size
# (0.5 s more of game time, which a loaded machine can stretch): the trace
# marks that moment. Its next button brings the next customer (1 s more).
wait_for log "win panel: clipper .* on offer"
wait_for trace '"event":"live","panel":"win"'
# The next button's place on the reference screen, from the layout the game was built with.
read -r px py < <(python3 -c 'import json, sys; p = json.load(open(sys.argv[1]))["winPanel"]["nextLevelBtn"]["pos"]; print(round(p[0]), round(p[1]))' \
  "$(dirname "$0")/../../assets/art/layout.json")
read -r nx ny < <(to_window "$px" "$py")
xdotool mousemove --window "$win" "$nx" "$ny" mousedown 1
sleep 0.1
xdotool mouseup 1
wait_for log "customer Human(Next)1 ready"
kill -TERM "$game"
wait "$game"
game=

grep -q "customer won at level 0, customer 0" "$work/game.log" || fail "no win was logged"
[ "$(traced '"event":"result","win":true')" -eq 1 ] || fail "the trace shows no single win"
[ "$(traced '"event":"result","win":false')" -eq 0 ] || fail "the trace shows a loss"
[ "$(traced '"template":"Human(Next)1"')" -eq 1 ] || fail "the second tutorial customer did not come"
echo "trace: $(traced '"hair":"true"') true-hair cuts, $(traced '"hair":"false"') false-hair cuts"
[ "$(traced '"event":"stars"')" -eq 1 ] || fail "the trace shows no award of the win panel"
echo "PASS: cutting all the hair to cut and lifting the finger won the customer; the win panel's next button brought the next one"
