#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, the installed tree moved to
# another folder, then its program runs headless from a third one: it finds
# its art and data relative to itself and draws the same play screen as the
# build tree's program; SNIP_ASSETS still wins. The tree holds everything a
# desktop expects (desktop entry, icons of their stated sizes, metainfo, man
# page), and the entry and the metainfo pass their validators.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/app/snip-salon"
source "$(dirname "$0")/package_lib.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
mv "$work/prefix" "$work/moved"
root="$work/moved"
sizes=(16 24 32 48 64 128 256 512)
for f in games/snip-salon share/snip-salon/art/manifest.json share/snip-salon/icon.png \
  share/applications/snip-salon.desktop share/metainfo/io.snipsalon.SnipSalon.metainfo.xml \
  share/icons/hicolor/scalable/apps/snip-salon.svg share/man/man6/snip-salon.6.gz \
  share/doc/snip-salon/copyright share/doc/snip-salon/changelog.gz; do
  [ -s "$root/$f" ] || fail "the install has no $f"
done
[ -x "$root/games/snip-salon" ] || fail "the installed program is not executable"
leftovers=$(find "$root" -name CMakeFiles -o -name '*.cmake' -o -name CMakeCache.txt)
[ -z "$leftovers" ] || fail "the install holds the build's own files: $leftovers"

play_from "$root" "$root/games/snip-salon" installed

# SNIP_ASSETS names another asset folder, and the installed program takes it.
SNIP_ASSETS="$build/assets" "$root/games/snip-salon" --headless --frames 1 --data-dir "$work/env-data" \
  >"$work/env.log" 2>&1 || { cat "$work/env.log"; fail "the installed program with SNIP_ASSETS did not run"; }
grep -qxF "I assets from $build/assets" "$work/env.log" || { cat "$work/env.log"; fail "SNIP_ASSETS did not win"; }

# Each PNG icon is the size its folder says, and square.
for s in "${sizes[@]}"; do
  f="$root/share/icons/hicolor/${s}x${s}/apps/snip-salon.png"
  [ -s "$f" ] || fail "no ${s}x${s} icon"
  got=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$f")
  [ "$got" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $got"
done

desktop-file-validate "$root/share/applications/snip-salon.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/io.snipsalon.SnipSalon.metainfo.xml" ||
  fail "appstreamcli validate"
# The man page renders without a warning and tells the options and the files.
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man6/snip-salon.6.gz" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "the man page renders with warnings"; }
for words in "--data-dir DIR" "--version" "playerInfo.bin" "SNIP_ASSETS" "snip-salon 0"; do
  grep -qF -- "$words" <<<"$page" || fail "the man page does not say \"$words\""
done
echo "PASS: installed, moved, and played from $root"
