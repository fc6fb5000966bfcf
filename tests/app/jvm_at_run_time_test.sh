#!/usr/bin/env bash
# The program does not link the JVM: every command runs without one, and a
# JVM host that cannot be loaded or started is logged while the game goes on.
#   jvm_at_run_time_test.sh SNIP_SALON_BINARY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; [ -f "$work/out" ] && cat "$work/out"; exit 1; }
# Under ASan, LeakSanitizer faults while it reads the thread-local storage of
# a JVM loaded at run time (and without that storage it takes the desktop
# libraries' blocks for leaks); the JVM unit tests leak-check our code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

if readelf -d "$bin" | grep -q 'NEEDED.*libjvm'; then fail "the binary links libjvm"; fi

# No JVM to be found anywhere: help and progress still work.
mkdir "$work/no-jdk"
JAVA_HOME="$work/no-jdk" LD_LIBRARY_PATH="$work/no-jdk" "$bin" --help >"$work/out" 2>&1 || fail "--help"
JAVA_HOME="$work/no-jdk" "$bin" progress --data-dir "$work/data" >"$work/out" 2>&1 || fail "progress"

# Runs with --ad-host jvm: each must finish its frames, say what happened to
# the host, and write its screenshot.
run() {  # expected-line [VAR=value...]
  local expected="$1"
  shift
  rm -f "$work/shot.png"
  env "$@" "$bin" --headless --frames 100 --ad-host jvm --data-dir "$work/data" --screenshot "$work/shot.png" \
    >"$work/out" 2>&1 || fail "status $? with $*"
  grep -q "$expected" "$work/out" || fail "no line '$expected' with $*"
  [ -s "$work/shot.png" ] || fail "no screenshot with $*"
  echo "ok: $* -> $expected"
}
run "cannot load the Java VM library $work/no-jdk/lib/server/libjvm.so" JAVA_HOME="$work/no-jdk"
grep -q "advertisements complete at once" "$work/out" || fail "the game does not say it goes on with no host"
run "the Java VM gave up while starting" JAVA_TOOL_OPTIONS=-Xmx1k
run "the Java advertisement host is attached"
echo "PASS"
