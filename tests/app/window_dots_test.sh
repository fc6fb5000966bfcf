#!/usr/bin/env bash
# A real window under Xvfb, a real mouse drag through xdotool: dragging the
# demo's clipper along its row of dots lights every dot, as the log and the
# final frame show.
#   window_dots_test.sh SNIP_SALON_BINARY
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

# See window_drag_test.sh: the window run skips the leak check under ASan.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$bin" --seed 1 --data-dir "$work/data" --screenshot "$work/shot.png" \
  >"$work/game.log" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --name "Snip Salon" | head -1)
for _ in $(seq 100); do grep -q "demo scene built" "$work/game.log" && break; sleep 0.1; done
sleep 0.3
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)

to_window() {  # logical x, y from the bottom -> window x y
  python3 -c "
w,h=$ww,$wh; s=min(w/1080,h/1920); ox=(w-1080*s)/2; oy=(h-1920*s)/2
print(round(ox+$1*s), round(oy+(1920-$2)*s))"
}
fail() { echo "FAIL: $1"; cat "$work/game.log"; exit 1; }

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
