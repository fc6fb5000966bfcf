#!/usr/bin/env bash
# The browser test of the web build: builds it (scripts/web.sh --build-only),
# installs puppeteer-core into the cache folder outside the tree (npm; it
# downloads no browser) and runs tests/web/browser-test.cjs in Debian's
# headless chromium. Screenshots go to build/web/test/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build-only
cache="${SNIP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snip-salon-web}"
npm_dir="$cache/npm"
if [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$npm_dir"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --prefix "$npm_dir" puppeteer-core@24 >&2
fi
NODE_PATH="$npm_dir/node_modules" node tests/web/browser-test.cjs build/web/site build/web/test
