#!/usr/bin/env bash
# The web build: installs what is missing, builds the libraries once into a
# cache outside the tree (scripts/web-libs.sh), builds the game to
# build/web/site (snip-salon.js + .wasm + .data, the page, its manifest,
# icons and service worker) and serves it on http://127.0.0.1:PORT/ until
# stopped (scripts/web-serve.py: each file with its type, compressed where
# the browser accepts it).
#   scripts/web.sh [--port N]     build and serve (default port 8080)
#   scripts/web.sh --build-only   build, do not serve
# The page passes ?args=... to the game as its command line, e.g.
#   http://127.0.0.1:8080/?args=--screen%20720x1280
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
SNIP_WEB_PREFIX="$(scripts/web-libs.sh)"
export SNIP_WEB_PREFIX
source scripts/env.sh
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emscripten's tools need Debian's acorn under any node
if [ ! -f build/web/CMakeCache.txt ] || ! grep -q "^SNIP_WEB_PREFIX:PATH=$SNIP_WEB_PREFIX\$" build/web/CMakeCache.txt; then
  rm -rf build/web
  emcmake cmake --preset web >/dev/null
fi
cmake --build build/web -j "$jobs"
[ "$serve" = 1 ] || exit 0
echo "(Ctrl-C stops the server)"
exec /usr/bin/python3 scripts/web-serve.py build/web/site "$port"
