#!/usr/bin/env bash
# The two developer test screens headless, driven by touch scripts:
# file-test writes the test file beside the data directory (its bytes exactly
# "测试一下" in UTF-8), reads it back and quits before its frame limit with
# status 0; line-test draws and closes an outline on the floor.
#   test_screens_test.sh SNIP_SALON_BINARY
# With SNIP_SHOTS_DIR set, the final frames are kept there.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; cat "$work/log"; exit 1; }

# The buttons sit at layout y 0, -220 and -440: screen y 960, 740 and 520.
cat >"$work/file.txt" <<'SCRIPT'
2 down 540 960
3 up 540 960
5 down 540 740
6 up 540 740
8 down 540 520
9 up 540 520
SCRIPT
status=0
"$bin" file-test --headless --frames 600 --data-dir "$work/data" --replay "$work/file.txt" \
  --screenshot "$work/file.png" >"$work/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "file-test ended with status $status"
grep -q "TestIO: quit" "$work/log" || fail "the quit button did not end the run"
printf '\xe6\xb5\x8b\xe8\xaf\x95\xe4\xb8\x80\xe4\xb8\x8b' >"$work/expected"
cmp "$work/expected" "$work/dataTest.txt" || fail "the test file's bytes are not the text"
[ ! -e "$work/data/Test.txt" ] || fail "the test file went into the data directory"
grep -q "TestIO: read 12 bytes" "$work/log" || fail "the read did not read the file back"
[ -s "$work/file.png" ] || fail "no screenshot of the quitting frame"
echo "PASS: file-test wrote, read and quit"

# Corners (-3, 0, -4), (3, 0, -4) and (-3.5, 0, 4) on the floor, then a right
# click; the first tube's top middle (0, 1, -4) shows at (540, 564).
cat >"$work/line.txt" <<'SCRIPT'
2 down 219 507
3 up 219 507
4 down 861 507
5 up 861 507
6 down 266 1071
7 up 266 1071
8 right
SCRIPT
status=0
"$bin" line-test --headless --frames 12 --data-dir "$work/data" --replay "$work/line.txt" \
  --screenshot "$work/line.png" >"$work/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "line-test ended with status $status"
grep -q "DrawMeshLine: outline of 3 points closed" "$work/log" || fail "the outline was not closed"
read -r r g b < <(python3 "$here/png_pixel.py" "$work/line.png" 540 564)
echo "line-test: the first tube's top shows $r $g $b"
[ "$r" -ge 180 ] && [ "$b" -le 100 ] || fail "no tube where the first segment lies"
if [ -n "${SNIP_SHOTS_DIR:-}" ]; then cp "$work/file.png" "$work/line.png" "$SNIP_SHOTS_DIR/"; fi
echo "PASS: line-test drew and closed an outline"
