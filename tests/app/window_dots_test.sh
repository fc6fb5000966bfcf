#!/usr/bin/env bash
# A real window under Xvfb, a real mouse drag through xdotool: dragging the
# demo's clipper along its row of dots lights every dot, as the log and the
# final frame show.
#   window_dots_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

lit() { grep -c "demo dot lit" "$work/game.log" || true; }
[ "$(lit)" -eq 0 ] || fail "dots lit before the drag"

# The dots sit at x = 180, 360, ..., 900 on y = 540; the clipper starts at
# (70, 390), below and left of the row, out of reach of the first dot.
read -r cx cy < <(to_window 70 390)
read -r rx ry < <(to_window 70 540)
read -r ex ey < <(to_window 1000 540)
xdotool mousemove --window "$win" "$cx" "$cy" mousedown 1
sleep 0.1
for i in $(seq 1 5); do
  xdotool mousemove --window "$win" "$cx" $((cy + (ry - cy) * i / 5))
  sleep 0.03
done
sleep 0.2
[ "$(lit)" -eq 0 ] || fail "a dot lit on the way up to the row"
for i in $(seq 1 20); do
  xdotool mousemove --window "$win" $((rx + (ex - rx) * i / 20)) "$ry"
  sleep 0.03
done
xdotool mouseup 1
sleep 0.5
# What the window shows, as the X server has it.
xwd -id "$win" -silent >"$work/window.xwd"
kill -TERM "$game"  # SDL turns it into a quit: the run ends and writes its screenshot
wait "$game"
game=

for n in 0 1 2 3 4; do
  grep -q "demo dot lit $n\$" "$work/game.log" || fail "dot $n did not light"
done
[ "$(lit)" -eq 5 ] || fail "a dot lit more than once"
echo "log: every dot lit once"

is_lit() { [ "$1" -ge 230 ] && [ "$2" -ge 215 ] && [ "$3" -le 110 ]; }

# A lit dot is bright yellow (255, 240, 60); unlit ones are red, orange,
# green, blue and violet. Checked in the game's last frame and in the window.
for x in 180 360 540 720 900; do
  read -r r g b < <(python3 "$here/png_pixel.py" "$work/shot.png" "$x" 540)
  read -r wx wy < <(to_window "$x" 540)
  read -r R G B < <(python3 "$here/xwd_pixel.py" "$work/window.xwd" "$wx" "$wy")
  echo "dot at $x: frame $r $g $b, window $R $G $B"
  is_lit "$r" "$g" "$b" || fail "the dot at x = $x does not show lit in the frame"
  is_lit "$R" "$G" "$B" || fail "the dot at x = $x does not show lit in the window"
done
echo "PASS: the drag lit every dot of the row"
