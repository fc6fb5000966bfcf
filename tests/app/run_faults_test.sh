#!/usr/bin/env bash
# How a run ends when something is wrong around it: art data missing or
# damaged, a data folder it cannot make, SIGTERM or SIGINT, a trace it cannot
# write, a trace through a link; and the hair-layout tool leaves nothing in
# the working directory.
#   run_faults_test.sh SNIP_SALON_BINARY BUILT_ASSETS_DIR
set -euo pipefail
bin="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
pass() { echo "PASS: $1"; }
flunk() { echo "FAIL: $1"; [ -f "$work/err" ] && cat "$work/err"; fail=1; }

# refuse WHAT SAYS ARGS...: status 1 within seconds, exactly one line on
# stderr, containing SAYS (environment from the caller).
refuse() {
  local what="$1" says="$2"; shift 2
  local status=0
  timeout 30 "$bin" --headless --frames 600 "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF -- "$says" "$work/err"; then
    pass "$what"
  else
    flunk "$what (status $status)"
  fi
}

# --- Art data: the game says what is missing before its first scene.
art() {  # art NAME: a fresh asset folder with the built art data only
  mkdir -p "$work/$1/art"
  cp "$assets/art/layout.json" "$assets/art/manifest.json" "$work/$1/art/"
  echo "$work/$1"
}
a="$(art no-layout)"; rm "$a/art/layout.json"
SNIP_ASSETS="$a" refuse "layout.json missing" "art/layout.json is missing" --data-dir "$work/data"
a="$(art short-layout)"; truncate -s 300 "$a/art/layout.json"
SNIP_ASSETS="$a" refuse "layout.json cut short" "art/layout.json is damaged" --data-dir "$work/data"
a="$(art no-manifest)"; rm "$a/art/manifest.json"
SNIP_ASSETS="$a" refuse "manifest.json missing" "art/manifest.json is missing" --data-dir "$work/data"
a="$(art short-manifest)"; truncate -s 1000 "$a/art/manifest.json"
SNIP_ASSETS="$a" refuse "manifest.json cut short" "art/manifest.json is damaged" --data-dir "$work/data"
a="$(art no-gold-panel)"
python3 - "$a/art/layout.json" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
del doc["hud"]["goldPanel"]
json.dump(doc, open(sys.argv[1], "w"))
EOF
SNIP_ASSETS="$a" refuse "layout without the gold panel" "places no hud/goldPanel" --data-dir "$work/data"
SNIP_ASSETS="$work/nowhere" refuse "SNIP_ASSETS naming no folder" "asset folder $work/nowhere is missing" \
  --data-dir "$work/data"

# --- A data folder that cannot be made.
touch "$work/plain-file"
refuse "data folder under a file" "cannot create data directory $work/plain-file/data" --data-dir "$work/plain-file/data"
refuse "data folder under /dev/null" "cannot create data directory /dev/null/x" --data-dir /dev/null/x
[ ! -e "$work/data/playerInfo.bin" ] && pass "no refused run saved anything" || flunk "a refused run saved"

# --- SIGTERM and SIGINT end a headless run after its frame: a whole trace,
# the recording written, the log line kept, status 0.
set -m  # background jobs then take SIGINT, as a program run from a terminal does
for sig in TERM INT; do
  d="$work/sig-$sig"
  mkdir -p "$d"
  "$bin" --headless --frames 1000000 --autoplay --seed 7 --data-dir "$d/data" --trace "$d/trace.jsonl" \
    --record "$d/run.touch" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do
    [ -f "$d/trace.jsonl" ] && [ "$(wc -l <"$d/trace.jsonl")" -gt 200 ] && break
    sleep 0.2
  done
  kill -"$sig" "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -eq 0 ] && python3 -c 'import json, sys; [json.loads(l) for l in open(sys.argv[1])]' "$d/trace.jsonl" &&
     head -1 "$d/run.touch" | grep -q "^# recorded by --autoplay --seed 7" &&
     grep -q "^I SIG$sig: the run ends after frame" "$d/data/snip-salon.log"; then
    pass "SIG$sig ends the run cleanly"
  else
    flunk "SIG$sig (status $status)"
  fi
done
set +m

# --- A trace that cannot be written fails the run.
# (300 frames reach the game scene, whose first level label is an event.)
for target in /proc/version /dev/full; do
  status=0
  timeout 60 "$bin" --headless --frames 300 --data-dir "$work/data" --trace "$target" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ] && [ "$(grep -c "^E trace: " "$work/err")" -eq 1 ]; then
    pass "trace to $target"
  else
    flunk "trace to $target (status $status)"
  fi
done
# A full disk, as a file size limit makes one: writes fail with EFBIG.
status=0
(trap '' XFSZ; ulimit -f 16; exec timeout 120 "$bin" --headless --frames 1200 --autoplay --seed 7 \
  --data-dir "$work/full-data" --trace "$work/full.jsonl") 2>"$work/err" || status=$?
if [ "$status" -ne 0 ] && [ "$(grep -c "^E trace: cannot write $work/full.jsonl" "$work/err")" -eq 1 ]; then
  pass "trace on a full disk"
else
  flunk "trace on a full disk (status $status)"
fi

# --- --trace through a link to a regular file is written through, as
# --record and --screenshot are.
echo '{"frame":0,"event":"earlier"}' >"$work/real.jsonl"
ln -s "$work/real.jsonl" "$work/link.jsonl"
touch "$work/real.png" "$work/real.touch"
ln -s "$work/real.png" "$work/link.png"
ln -s "$work/real.touch" "$work/link.touch"
status=0
timeout 60 "$bin" --headless --frames 120 --autoplay --seed 7 --data-dir "$work/data" --trace "$work/link.jsonl" \
  --record "$work/link.touch" --screenshot "$work/link.png" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] && [ "$(wc -l <"$work/real.jsonl")" -gt 1 ] && [ -s "$work/real.png" ] &&
   [ -s "$work/real.touch" ] && [ -L "$work/link.jsonl" ] && [ -L "$work/link.png" ] && [ -L "$work/link.touch" ]; then
  pass "trace, record and screenshot write through a link"
else
  flunk "writes through links (status $status)"
fi

# --- The hair-layout tool keeps its capture out of the working directory.
# A temporary folder of its own: other tests running beside this one make
# and remove their captures in the shared one.
mkdir -p "$work/cwd" "$work/tmp"
status=0
(cd "$work/cwd" && TMPDIR="$work/tmp" timeout 120 "$bin" hair-layouts --picture Tutorial0 --out "$work/Tutorial0.json") \
  >/dev/null 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] && [ -s "$work/Tutorial0.json" ] && [ -z "$(ls -A "$work/cwd")" ] && [ -z "$(ls -A "$work/tmp")" ]; then
  pass "hair-layouts leaves no capture behind"
else
  flunk "hair-layouts left $(ls -A "$work/cwd") (status $status)"
fi
exit "$fail"
