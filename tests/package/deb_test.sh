#!/usr/bin/env bash
# `cpack -G DEB` from the build folder: a .deb of section games whose
# dependencies name the libraries the program links (and the font it looks
# up), with the program under /usr/games; unpacked with dpkg -x into a
# temporary folder, its program runs headless from another folder and draws
# the play screen from its own data. Then lintian's report is printed; an
# error there fails the test.
#   deb_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/app/snip-salon"
source "$(dirname "$0")/package_lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb="${debs[0]}"
echo "$(basename "$deb"): $(du -h "$deb" | cut -f1)"

section=$(dpkg-deb -f "$deb" Section)
[ "$section" = games ] || fail "the section is \"$section\", not games"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for p in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libfontconfig1 fonts-wqy-microhei; do
  grep -qxF "$p" <<<"$names" || fail "Depends does not name $p"
done

dpkg -x "$deb" "$work/root"
root="$work/root/usr"
[ -x "$root/games/snip-salon" ] || fail "the .deb has no /usr/games/snip-salon"
if file "$root/games/snip-salon" | grep -q "not stripped"; then fail "the packaged program is not stripped"; fi
play_from "$root" "$root/games/snip-salon" deb

if [ "${SNIP_LINTIAN:-1}" != 0 ]; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
  echo "lintian:"
  sed 's/^/  /' "$work/lintian.txt"
  if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi
fi
echo "PASS: the .deb installs and plays from $root"
