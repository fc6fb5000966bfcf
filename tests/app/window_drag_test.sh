#!/usr/bin/env bash
# A real window under Xvfb, a real mouse drag through xdotool: the demo's
# follower sprite must end where the drag ended.
#   window_drag_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'kill ${game:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Under ASan, the desktop libraries a real window pulls in (D-Bus, X11 and
# sound plugins that are unloaded before exit) leave allocations that
# LeakSanitizer reports without a module to suppress; our own code is
# leak-checked by the unit tests, so the window run skips the leak check.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$bin" --seed 1 --data-dir "$work/data" --screenshot "$work/shot.png" \
  >"$work/game.log" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --name "Snip Salon" | head -1)
# The start-up screen comes first; the demo follows it.
for _ in $(seq 100); do grep -q "demo scene built" "$work/game.log" && break; sleep 0.1; done
sleep 0.3
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)

# Logical 1080 x 1920 fitted into the window, letterboxed.
to_window() {  # logical x, y from the bottom -> window x y
  python3 -c "
w,h=$ww,$wh; s=min(w/1080,h/1920); ox=(w-1080*s)/2; oy=(h-1920*s)/2
print(round(ox+$1*s), round(oy+(1920-$2)*s))"
}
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
