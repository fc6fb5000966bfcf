#!/usr/bin/env bash
# A real window under Xvfb, a real mouse drag through xdotool: the demo's
# follower sprite must end where the drag ended.
#   window_drag_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

read -r x0 y0 < <(to_window 540 810)   # the follower's start
read -r x1 y1 < <(to_window 860 1400)  # where the drag ends
xdotool mousemove --window "$win" "$x0" "$y0" mousedown 1
for i in $(seq 1 10); do
  xdotool mousemove --window "$win" $((x0 + (x1 - x0) * i / 10)) $((y0 + (y1 - y0) * i / 10))
  sleep 0.03
done
xdotool mouseup 1
sleep 0.5
kill -TERM "$game"  # SDL turns it into a quit: the run ends and writes its screenshot
wait "$game"
game=

read -r r g b < <(python3 "$here/png_pixel.py" "$work/shot.png" 860 1400)
echo "pixel under the drag's end: $r $g $b"
# The follower is dark slate (60, 70, 90); the background is cream.
if [ "$r" -lt 100 ] && [ "$g" -lt 110 ] && [ "$b" -lt 130 ]; then
  echo "PASS: the follower moved with the drag"
else
  echo "FAIL: the follower is not under the drag's end"; cat "$work/game.log"; exit 1
fi
