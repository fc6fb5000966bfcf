#!/usr/bin/env bash
# A real window under Xvfb made the shape of a tall phone (390 x 844, taller
# than the game's 9:16): the bars above and below the letterboxed screen show
# the salon's wall and floor carried on, not black. Every pixel of the
# window's top and bottom rows is the colour of the screen's own top or
# bottom row in the same column.
#   window_bars_test.sh SNIP_SALON_BINARY   (SNIP_WINDOW_ARGS picks the renderer)
set -euo pipefail
bin="$1"
source "$(dirname "$0")/window_lib.sh"

xdotool windowsize --sync "$win" 390 844
wait_for trace '"event":"shown","width":390,"height":844'
xwd -id "$win" -silent >"$work/window.xwd"
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)
python3 - "$here/xwd_pixel.py" "$work/window.xwd" "$ww" "$wh" <<'PY' || fail "the bars do not carry the salon on"
import subprocess, sys
w, h = int(sys.argv[3]), int(sys.argv[4])
def pixel(x, y):
    out = subprocess.run([sys.executable, sys.argv[1], sys.argv[2], str(x), str(y)], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())
# assets/art/play/background.svg: the wall and its stripes, the floor and its lines.
wall = [(0xFC, 0xE4, 0xEC), (0xF8, 0xD8, 0xE4)]
floor = [(0xFF, 0xE0, 0xC2), (0xF6, 0xCF, 0xAA)]
near = lambda c, colours: min(max(abs(a - b) for a, b in zip(c, k)) for k in colours) <= 12
s = min(w / 1080, h / 1920)
bar = round((h - 1920 * s) / 2)
print(f"window {w}x{h}: bars of {bar} rows")
assert bar >= 30, "the window is not taller than the screen's shape"
bad, seen = [], set()
for x in range(1, w - 1, 6):
    for y, colours in ((0, wall), (bar // 2, wall), (h - 1, floor), (h - 1 - bar // 2, floor)):
        c = pixel(x, y)
        seen.add(c)
        if not near(c, colours):
            bad.append(f"x={x} y={y}: {c}")
print("\n".join(bad[:5]) or f"the bars show the wall above and the floor below ({len(seen)} colours)")
assert not bad
assert any(near(c, wall[1:]) for c in seen), "the wall's stripes go on up"
PY
echo "PASS: the bars show the salon's wall above and its floor below"
