#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tools and its tests need.
# Quick when everything is already there: apt runs only for missing packages.
#   scripts/install-deps.sh --web   also what the web build and its browser test need
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-wqy-microhei
  libopenal-dev nlohmann-json3-dev libcli11-dev
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  clang clang-format libclang-rt-14-dev
  libpng-dev librsvg2-bin sox
  xvfb xdotool x11-apps x11-utils netpbm libgl1-mesa-dri libegl-mesa0
  dpkg-dev file man-db desktop-file-utils appstream lintian openbox
)
if [ "${1:-}" = "--web" ]; then
  # emscripten's tools need Debian's acorn when node is not Debian's; apt-get
  # source needs dpkg-dev; the font subset is made with fonttools.
  packages+=(emscripten node-acorn dpkg-dev python3-fonttools chromium)
  # npm comes with node unless node is Debian's own.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A failed update is said, not hidden: the install below may still work from the
# lists already there, and fails on its own when it cannot.
if ! "${sudo_cmd[@]}" apt-get update -qq; then
  echo "install-deps: apt-get update failed; installing from the package lists already here" >&2
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
