#!/usr/bin/env bash
# The program's --version names the project's version and, built from a git
# checkout, the commit the checkout is at (looked up at build time, so a
# commit made after cmake ran is still the one named).
#   version_test.sh SNIP_SALON_BINARY SOURCE_DIR VERSION
set -euo pipefail
bin="$1" src="$2" version="$3"
line="$("$bin" --version)"
expected="snip-salon $version"
if commit="$(git -C "$src" rev-parse --short=12 HEAD 2>/dev/null)"; then
  expected="$expected (commit $commit)"
fi
if [ "$line" != "$expected" ]; then
  echo "FAIL: --version printed \"$line\", expected \"$expected\""
  exit 1
fi
echo "PASS: $line"
