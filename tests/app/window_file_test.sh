#!/usr/bin/env bash
# The file test screen in a real window under Xvfb, with real clicks through
# xdotool: the write and the read put "测试一下" in the test file and on the
# label, and the quit button ends the program by itself with status 0. Left
# to choose its renderer, the window draws in software: Xvfb's GL (llvmpipe)
# rasterizes on the CPU, and the log says so.
#   window_file_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
window_command=file-test
window_ready="file test screen built"
source "$(dirname "$0")/window_lib.sh"
grep -q "window: drawing in software: the GL renderer (llvmpipe.*) rasterizes on the CPU" "$work/game.log" ||
  fail "the default renderer did not choose the software window over llvmpipe"
[ "$(grep -c "window: drawing" "$work/game.log")" -eq 1 ] || fail "not one log line on the renderer chosen"

click() {  # click X Y: a left click at a logical point
  read -r wx wy < <(to_window "$1" "$2")
  xdotool mousemove --window "$win" "$wx" "$wy" click 1
  sleep 0.3
}
# The buttons: write at screen y 960, read at 740, quit at 520.
click 540 960
click 540 740
grep -q "TestIO: read 12 bytes" "$work/game.log" || fail "the read did not find the written file"
click 540 520
status=0
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then fail "the quit button did not end the program"; fi
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the quit button ended the program with status $status"
printf '\xe6\xb5\x8b\xe8\xaf\x95\xe4\xb8\x80\xe4\xb8\x8b' >"$work/expected"
cmp "$work/expected" "$work/dataTest.txt" || fail "the test file's bytes are not the text"
# The label's box (layout y 330: screen y 1290) shows dark glyphs over white.
dark=$(python3 - "$here" "$work/shot.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png_pixel
w, h, bpp, rows = png_pixel.read_png(sys.argv[2])
pixel = lambda x, y: rows[h - 1 - y][x * bpp:x * bpp + 3]
print(sum(1 for x in range(380, 700, 2) for y in range(1230, 1350, 2) if max(pixel(x, y)) < 120))
PY
)
echo "dark pixels in the label: $dark"
[ "$dark" -gt 200 ] || fail "the label does not show the text read"
echo "PASS: write, read and quit through the window"
