#!/usr/bin/env bash
# The program refuses files that are not plain files, with exit status 1, and
# leaves them as they are: a FIFO or a link to /dev/null as the screenshot, a
# device or a FIFO as the touch script.
#   refused_files_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkfifo "$work/fifo"
ln -s /dev/null "$work/null"
fail=0
check() {  # check WHAT ARGS...: the run must end with status 1 within seconds
  local what="$1"; shift
  local status=0
  timeout 20 "$bin" --headless --frames 2 --data-dir "$work/data" "$@" 2>"$work/err" || status=$?
  if [ "$status" -eq 1 ] && grep -q "not a regular file" "$work/err"; then
    echo "PASS: $what"
  else
    echo "FAIL: $what (status $status)"; cat "$work/err"; fail=1
  fi
}
check "screenshot to a FIFO" --screenshot "$work/fifo"
check "screenshot to a link to /dev/null" --screenshot "$work/null"
check "touch script /dev/zero" --replay /dev/zero
check "touch script from a FIFO" --replay "$work/fifo"
[ -p "$work/fifo" ] && [ -L "$work/null" ] && [ -c /dev/null ] || { echo "FAIL: a refused file changed"; fail=1; }
exit "$fail"
