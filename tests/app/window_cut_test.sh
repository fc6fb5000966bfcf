#!/usr/bin/env bash
# A real window under Xvfb, a real mouse drag through xdotool: a stroke over
# the top of the first tutorial customer's hair cuts true hair only (the
# hair to keep lies lower), and the satisfaction meter widens, as the trace,
# the final frame and the window show.
#   window_cut_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

# The hair to cut is the bun from y = 1405 to 1591, x = 378 to 706; the hair
# to keep reaches y = 1435. At y = 1510 the clipper (radius 45) reaches the
# bun's dots and none of the others.
read -r x0 y0 < <(to_window 300 1510)
read -r x1 y1 < <(to_window 780 1510)
xdotool mousemove --window "$win" "$x0" "$y0" mousedown 1
sleep 0.1
for i in $(seq 1 24); do
  xdotool mousemove --window "$win" $((x0 + (x1 - x0) * i / 24)) "$y0"
  sleep 0.03
done
# The finger stays down while the pictures are taken: lifting it has the cut
# judged, and a win brings the next customer (with a fresh meter) 0.5 s later.
# The bar grows over a few frames; a loaded machine draws them late, so the
# window is read until it shows the bar (or 10 s have passed).
is_bar() { [ "$1" -ge 200 ] && [ "$2" -le 170 ]; }
read -r wx wy < <(to_window 620 1830)
for _ in $(seq 40); do
  sleep 0.25
  xwd -id "$win" -silent >"$work/window.xwd"
  read -r R G B < <(python3 "$here/xwd_pixel.py" "$work/window.xwd" "$wx" "$wy")
  is_bar "$R" "$G" "$B" && break
done
kill -TERM "$game"  # SDL turns it into a quit: the run ends and writes its screenshot and trace
wait "$game"
xdotool mouseup 1 2>/dev/null || true
game=

cut_true=$(traced '"event":"cut","hair":"true"')
cut_false=$(traced '"event":"cut","hair":"false"')
echo "trace: $cut_true true-hair cuts, $cut_false false-hair cuts"
[ "$cut_true" -ge 60 ] || fail "the stroke cut too little true hair"
[ "$cut_false" -eq 0 ] || fail "the stroke cut hair to keep"

# The bar starts 417 units wide: on screen it ends at x = 238 + 0.72 x 417 = 538.
# Sixty cuts take it past x = 620, where the empty track showed before.
read -r r g b < <(python3 "$here/png_pixel.py" "$work/shot.png" 620 1830)
echo "meter at x = 620: frame $r $g $b, window $R $G $B"
is_bar "$r" "$g" "$b" || fail "the meter does not show wider in the frame"
is_bar "$R" "$G" "$B" || fail "the meter does not show wider in the window"
echo "PASS: the drag cut the hair to cut and widened the meter"
