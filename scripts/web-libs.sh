#!/usr/bin/env bash
# Builds the libraries of the web build with emscripten, from Debian's source
# packages: SDL2, zlib, libpng, freetype, SDL2_image and SDL2_ttf (static), and
# copies the header-only nlohmann-json and CLI11 from their Debian packages.
# They go to a cache folder outside the tree, once: later runs reuse it, and it
# is rebuilt only when this recipe, emscripten or those headers change. Prints
# the install prefix (include/, lib/, lib/cmake/) on its last line.
#
#   SNIP_WEB_CACHE   the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/snip-salon-web)
#   SNIP_JOBS        parallel build jobs (default: the number of cores)
#
# Emscripten's own ports download from the internet; none is used.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web >&2
source scripts/env.sh

cache="${SNIP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snip-salon-web}"
mkdir -p "$cache"

# The recipe: a source package, the upstream version it must have (the newest
# Debian revision of it is taken), and the folder its build reads.
sources=(
  "libsdl2 2.26.5"
  "zlib 1.2.13"
  "libpng1.6 1.6.39"
  "freetype 2.12.1"
  "libsdl2-image 2.6.3"
  "libsdl2-ttf 2.20.1"
)

header_versions="$(dpkg-query -W -f='${Package} ${Version}\n' nlohmann-json3-dev libcli11-dev)"
key="$({
  cat "$0"
  emcc --version | head -1
  echo "$header_versions"
} | sha256sum | cut -c1-16)"
prefix="$cache/libs-$key"

# One build at a time per cache; a second run waits and then finds it done.
exec 9>"$cache/lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log="$cache/libs-$key.log"
echo "web libraries: building into $prefix (once; log in $log)" >&2
start=$SECONDS

# Debian's deb-src index in a private apt state under the cache, so that the
# machine's own apt sources stay as they are. The mirror is the one apt uses
# for the release's main component.
release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mirror="$(apt-cache policy | awk -v r=" $release/main " 'index($0, r) && $2 ~ /^https?:/ { print $2; exit }')"
mirror="${mirror:-http://deb.debian.org/debian}"
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
echo "deb-src $mirror $release main" >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::Archives=$apt_dir/archives"
  -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_opts[@]}" -qq update >>"$log" 2>&1 || {
  echo "web libraries: cannot read Debian's source index from $mirror (see $log)" >&2
  exit 1
}

src="$cache/src"
mkdir -p "$src"
declare -A dir
for entry in "${sources[@]}"; do
  read -r package upstream <<<"$entry"
  version="$(apt-cache "${apt_opts[@]}" showsrc "$package" | awk '/^Version:/ { print $2 }' |
    grep -E "^([0-9]+:)?$upstream[^0-9]" | sort -V | tail -1 || true)"
  if [ -z "$version" ]; then
    echo "web libraries: Debian has no source of $package $upstream; change the recipe in $0" >&2
    exit 1
  fi
  unpacked="$(echo "${version#*:}" | sed -E 's/-[^-]*$//')"
  dir[$package]="$src/$package-$unpacked"
  if [ ! -d "${dir[$package]}" ]; then
    (cd "$src" && apt-get "${apt_opts[@]}" source -q "$package=$version" >>"$log" 2>&1) || {
      echo "web libraries: apt-get source $package=$version failed (see $log)" >&2
      exit 1
    }
  fi
  echo "web libraries: $package $version" >&2
done

# Installed into the prefix itself (the libraries' CMake files name their
# paths), which counts as built only once .complete is written, last.
work="$cache/build-$key"
staging="$prefix"
rm -rf "$work" "$staging"
mkdir -p "$work" "$staging"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emscripten's tools need Debian's acorn under any node

configure() {  # configure NAME SOURCE [cmake options...]
  local name="$1" source="$2"
  shift 2
  echo "web libraries: $name" >&2
  emcmake cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" -DCMAKE_FIND_ROOT_PATH="$staging" \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >>"$log" 2>&1
  cmake --build "$work/$name" -j "$jobs" --target install >>"$log" 2>&1
}

fail() {
  echo "web libraries: the build failed (the end of $log):" >&2
  tail -20 "$log" >&2
  exit 1
}
trap fail ERR

configure sdl2 "${dir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

echo "web libraries: zlib" >&2
cp -a "${dir[zlib]}" "$work/zlib"
(cd "$work/zlib" && emconfigure ./configure --static --prefix="$staging" && emmake make -j "$jobs" libz.a &&
  emmake make install) >>"$log" 2>&1

zlib=(-DZLIB_INCLUDE_DIR="$staging/include" -DZLIB_LIBRARY="$staging/lib/libz.a")
configure libpng "${dir[libpng1.6]}" "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF
configure freetype "${dir[freetype]}" "${zlib[@]}" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
sdl=(-DSDL2_DIR="$staging/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF)
png=(-DPNG_PNG_INCLUDE_DIR="$staging/include" -DPNG_LIBRARY="$staging/lib/libpng16.a")
image_formats=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_formats+=("-DSDL2IMAGE_$f=OFF"); done
configure sdl2-image "${dir[libsdl2-image]}" "${sdl[@]}" "${zlib[@]}" "${png[@]}" "${image_formats[@]}" \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF
configure sdl2-ttf "${dir[libsdl2-ttf]}" "${sdl[@]}" "${zlib[@]}" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -Dfreetype_DIR="$staging/lib/cmake/freetype"

# The header-only libraries, as Debian ships them (the host's include folder
# itself must stay off the web build's path).
cp -a /usr/include/nlohmann /usr/include/CLI "$staging/include/"
trap - ERR

echo "$header_versions" >"$staging/.headers"
touch "$staging/.complete"
rm -rf "$work"
# Builds of older recipes are of no further use.
for old in "$cache"/libs-*; do
  [ "$old" = "$prefix" ] || [ "$old" = "$log" ] || rm -rf "$old"
done
echo "web libraries: done in $((SECONDS - start)) s" >&2
echo "$prefix"
