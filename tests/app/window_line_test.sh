#!/usr/bin/env bash
# The line drawing screen in a real window under Xvfb, with real clicks
# through xdotool: four left clicks on the layer-8 floor and block and a right
# click build a closed outline of tubes; a click on the wall (another layer)
# adds nothing; the back key (Escape) clears everything. Each stage is checked
# in the log and in the window's pixels.
#   window_line_test.sh SNIP_SALON_BINARY
# With SNIP_SHOTS_DIR set, the window dumps of each stage are kept there.
set -euo pipefail
bin="$1"
window_command=line-test
window_ready="line test screen built"
source "$(dirname "$0")/window_lib.sh"

points() { grep -c "DrawMeshLine: point" "$work/game.log" || true; }
dump() {  # dump NAME: what the window shows once it has stayed the same for 0.6 s
  xwd -id "$win" -silent >"$work/$1.xwd"
  local same=0
  for _ in $(seq 40); do
    sleep 0.2
    xwd -id "$win" -silent >"$work/next.xwd"
    if cmp -s "$work/next.xwd" "$work/$1.xwd"; then
      same=$((same + 1))
      [ "$same" -ge 3 ] && break
    else
      same=0
      mv "$work/next.xwd" "$work/$1.xwd"
    fi
  done
  if [ -n "${SNIP_SHOTS_DIR:-}" ]; then cp "$work/$1.xwd" "$SNIP_SHOTS_DIR/line-$1.xwd"; fi
}
click() {  # click BUTTON X Y: a press and release at a logical point
  read -r wx wy < <(to_window "$2" "$3")
  xdotool mousemove --window "$win" "$wx" "$wy" click "$1"
  sleep 0.3
}
# Screen points of the scene (1080 x 1920) worked out from its camera: the
# corners of the outline, (-3, 0, -4), (3, 0, -4), (2.5, 1.5, 2) on the
# block's top and (-3.5, 0, 4); the middles of the first and the closing
# tube's top faces, (0, 1, -4) and (-3.25, 1, 0); the wall's face at (0, 2, 8.5).
corners=("219 507" "861 507" "762 1054" "266 1071")
checks=("540 564" "234 894")
wall="540 1395"

dump before
for c in "${corners[@]}"; do click 1 $c; done
wait_for log "DrawMeshLine: point 4 at"
click 3 540 960
wait_for log "DrawMeshLine: outline of 4 points closed"
dump outline
click 1 $wall
click 3 540 960  # an empty list: the right click does nothing either
[ "$(points)" -eq 4 ] || fail "a click on the wall added a point"
dump wall
xdotool key --window "$win" Escape
wait_for log "DrawMeshLine: cleared"
sleep 0.3
dump cleared
kill -TERM "$game"  # SDL turns it into a quit: the run ends and writes its screenshot
wait "$game"
game=

is_tube() { [ "$1" -ge 180 ] && [ "$3" -le 100 ]; }          # the tubes' orange
is_floor() { [ "$3" -ge 150 ] && [ $(($1 - $3)) -le 30 ]; }  # the chequered grey
for c in "${checks[@]}"; do
  read -r wx wy < <(to_window $c)
  for stage in before outline wall cleared; do
    read -r r g b < <(python3 "$here/xwd_pixel.py" "$work/$stage.xwd" "$wx" "$wy")
    echo "$stage at $c: $r $g $b"
    case "$stage" in
      outline | wall) is_tube "$r" "$g" "$b" || fail "no tube at $c after the $stage stage" ;;
      *) is_floor "$r" "$g" "$b" || fail "not the floor at $c in the $stage stage" ;;
    esac
  done
done
echo "PASS: the clicks drew a closed outline, the wall took none, the back key cleared it"
