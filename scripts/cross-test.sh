#!/usr/bin/env bash
# Builds the game and its tests for another processor and runs the tests on
# it under qemu-user (no binfmt registration: ctest puts the emulator before
# each test program).
#   scripts/cross-test.sh arm64    ARM64, the phones' processor
# Further arguments go to ctest (for example -R RasterPaths).
#
# It installs what is missing first: the architecture in dpkg, Debian's cross
# toolchain, the :arm64 development packages of the game's libraries and
# qemu-user (apt through sudo when not root; it waits for apt's lock).
#
# Left out of the run, as the emulator cannot give them what they test:
#  - those that need a window (label window: Xvfb with an ARM64 SDL and Mesa
#    under emulation) and those that start a Java VM (label jvm: the JDK here
#    is x86-64's, which an ARM64 process cannot load);
#  - the packaging tests (label package): they install and unpack the build
#    and run the program they find there directly, which here is ARM64's;
#  - the death tests that start the test program again (WalkGuardDeathTest,
#    in gtest's threadsafe style): without binfmt the kernel cannot run an
#    ARM64 program, only qemu can;
#  - the out-of-memory PNG test: it limits the address space (RLIMIT_AS),
#    which qemu-user leaves unapplied, since its own memory shares that space.
set -euo pipefail
cd "$(dirname "$0")/.."
arch="${1:-}"
case "$arch" in
  arm64) triplet=aarch64-linux-gnu ;;
  *)
    echo "usage: scripts/cross-test.sh arm64 [ctest arguments]" >&2
    exit 2
    ;;
esac
shift

# The build machine's own tools make the assets (rsvg-convert, python3, javac).
scripts/install-deps.sh
source scripts/env.sh

packages=(crossbuild-essential-"$arch" qemu-user)
for lib in libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libopenal-dev libpng-dev libgtest-dev \
  libgmock-dev; do
  packages+=("$lib:$arch")
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  lock=(-o DPkg::Lock::Timeout=900)
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then "${sudo_cmd[@]}" dpkg --add-architecture "$arch"; fi
  "${sudo_cmd[@]}" apt-get "${lock[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
command -v "$triplet-g++" >/dev/null && command -v "qemu-${triplet%%-*}" >/dev/null

preset="cross-$arch"
cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" -j "$jobs"
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" -LE 'window|jvm|package' \
  -E '^(.*WalkGuardDeathTest\..*|PngDeathTest\.RunningOutOfMemoryWhileDecodingMakesThePictureUnreadable)$' "$@"
