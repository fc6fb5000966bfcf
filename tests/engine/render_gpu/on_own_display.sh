#!/usr/bin/env bash
# Runs a command on an X display of its own and returns its status:
#   on_own_display.sh COMMAND [ARGS...]
# The server picks a free display number itself and writes it once it is
# up (-displayfd), so tests running side by side under ctest -j never race
# for one number, as guessing a free number and then taking it does.
set -euo pipefail
work="$(mktemp -d)"
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "FAIL: Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb named no display in 10 s:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
status=0
"$@" || status=$?
exit "$status"
