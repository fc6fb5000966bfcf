#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (see `snip-salon --help`).
#   scripts/play.sh --help   the game's options, at once (from a build that is
#                            already there, else a short summary): no install,
#                            no build
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
  if [ "$arg" = "--help" ] || [ "$arg" = "-h" ]; then
    echo "usage: scripts/play.sh [GAME OPTIONS]"
    echo "Installs what is missing, builds build/release and plays; the options go to the game."
    echo
    for built in build/release/app/snip-salon build/debug/app/snip-salon; do
      if [ -x "$built" ]; then exec "$built" "$@"; fi
    done
    cat <<'TEXT'
The game is not built yet, so here are its main options (after the first
build, scripts/play.sh --help prints them all):
  --screen WxH       logical screen size (default 1080x1920)
  --autoplay         the game plays itself
  --seed N           seed of the game's random source (replays a run)
  --data-dir DIR     where the save, the photos and the log go
                     (default $XDG_DATA_HOME/snip-salon or ~/.local/share/snip-salon)
  --version          the version
In the window: drag to cut, Escape is the back key, F11 or Alt+Enter
switch fullscreen.
TEXT
    exit 0
  fi
done
scripts/install-deps.sh
source scripts/env.sh
unset ALSOFT_DRIVERS  # play with the real sound device when there is one
# Configured every time, so an edited preset reaches a build folder that is already there.
cmake --preset release >/dev/null
cmake --build build/release -j "$jobs" --target snip-salon assets
exec build/release/app/snip-salon "$@"
