#!/usr/bin/env bash
# What a desktop sees of the game's window under Xvfb: its title and class
# are the game's name (the class is what the desktop entry's StartupWMClass
# matches) and it carries the icon; F11 makes it fill the screen with the
# picture letterboxed in the middle, Alt+Enter brings the window back at its
# old size, and the game plays on throughout.
#   window_desktop_test.sh SNIP_SALON_BINARY
# With SNIP_SHOTS_DIR set, the fullscreen picture is kept there.
set -euo pipefail
bin="$1"
window_manager=1
source "$(dirname "$0")/window_lib.sh"

props=$(xprop -id "$win" WM_NAME WM_CLASS _NET_WM_ICON 2>&1 | cut -c1-200)
grep -qF 'WM_NAME(STRING) = "Snip Salon"' <<<"$props" || grep -qF 'WM_NAME(UTF8_STRING) = "Snip Salon"' <<<"$props" ||
  fail "the window's title is not Snip Salon: $props"
grep -qF 'WM_CLASS(STRING) = "snip-salon", "snip-salon"' <<<"$props" || fail "the window's class: $props"
grep -q '_NET_WM_ICON(CARDINAL) = ' <<<"$props" || fail "the window has no icon: $props"
icon=$(xprop -id "$win" _NET_WM_ICON | grep -o '[0-9]\+' | head -2 | xargs)
[ "$icon" = "128 128" ] || fail "the window's icon is $icon pixels, not 128 128"

read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
geometry() { xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs; }
wait_for_size() {  # wait_for_size W H
  for _ in $(seq 50); do [ "$(geometry)" = "$1 $2" ] && return 0; sleep 0.1; done
  return 1
}
xdotool key --window "$win" F11
wait_for_size "$sw" "$sh" || fail "F11: the window is $(geometry), not the screen's $sw $sh"
wait_for log "window: fullscreen" 1 5
# The picture fills the height, centred: black bars left and right, the
# game's own colours in the middle (looked at until the resized window has
# drawn, 5 s at most: a slow build takes a while over its first frames there).
look() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$work/full.png"
  python3 - "$here" "$work/full.png" "$sw" "$sh" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png_pixel
w, h, bpp, rows = png_pixel.read_png(sys.argv[2])
sw, sh = int(sys.argv[3]), int(sys.argv[4])
pw = round(sh * 1080 / 1920)
bar = (sw - pw) // 2
at = lambda x, y: max(rows[y][x * bpp:x * bpp + 3])
print(at(bar // 2, sh // 2), at(sw // 2, sh // 4), at(sw - bar // 2, sh // 2))
PY
}
for _ in $(seq 25); do
  read -r left middle right < <(look)
  [ "$left" -lt 16 ] && [ "$right" -lt 16 ] && [ "$middle" -gt 64 ] && break
  sleep 0.2
done
[ -n "${SNIP_SHOTS_DIR:-}" ] && cp "$work/full.png" "$SNIP_SHOTS_DIR/fullscreen.png"
echo "fullscreen: bar $left, picture $middle, bar $right"
[ "$left" -lt 16 ] && [ "$right" -lt 16 ] || fail "fullscreen: the sides are not black bars"
[ "$middle" -gt 64 ] || fail "fullscreen: no picture in the middle"

xdotool key --window "$win" alt+Return
wait_for_size "$ww" "$wh" || fail "Alt+Enter: the window is $(geometry), not back at $ww $wh"
wait_for log "window: windowed" 1 5
kill -0 "$game" 2>/dev/null || fail "the game ended"
echo "PASS: title, class and icon set; F11 fills the screen letterboxed, Alt+Enter restores $ww x $wh"
