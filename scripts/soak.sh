#!/usr/bin/env bash
# A soak run: the game plays itself headless (--autoplay) for MINUTES of game
# time (default 60) from a fresh data folder, then `snip-salon progress` reads
# what it saved. Prints the figures and fails when a check fails:
#   - a result at least every 60 s of game time (no stuck state);
#   - memory growth of at most 2 MB after the first minute: the highest
#     resident size after the second minute against the highest in it (not
#     under --asan, whose quarantine holds freed memory on purpose);
#   - every save read back from disk equal to the progress in memory, and the
#     last one equal to what `progress` prints;
#   - the love stars equal to the sum of the trace's awards;
#   - a photo per love level reached;
#   - every clipper granted once at most, and the saved locked clippers the
#     ones never granted;
#   - every opening of the shop and of the collection closed again within
#     60 s of game time;
#   - the game exits cleanly, and under --asan with no sanitizer report.
#   scripts/soak.sh [MINUTES] [--seed N] [--ad-host jvm]
#   scripts/soak.sh --asan [MINUTES]     the ASan + UBSan build, 10 minutes by default
# SNIP_SOAK_BINARY=PATH soaks that binary instead of building one.
#
# --ad-host jvm plays against the Java advertisement host (JAVA_HOME's JVM,
# the build's host classes): its answers come from its worker thread
# SNIP_AD_DELAY_MS (default 700) milliseconds of real time after each request,
# several seconds of game time at headless speed, and cycle through
# SNIP_AD_OUTCOMES (default below: completions, closes without one, errors,
# skips, no answer at all, and mixed orders). The soak then also fails when the
# host was not attached.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug minutes="" seed=11 host=""
while [ $# -gt 0 ]; do
  case "$1" in
    --asan) preset=asan ;;
    --seed) seed="$2"; shift ;;
    --ad-host)
      host="$2"; shift
      [ "$host" = jvm ] || { echo "soak: --ad-host takes jvm, not '$host'" >&2; exit 2; } ;;
    *) minutes="$1" ;;
  esac
  shift
done
[ -n "$minutes" ] || minutes=$([ "$preset" = asan ] && echo 10 || echo 60)
source scripts/env.sh
bin="${SNIP_SOAK_BINARY:-}"  # a built binary to soak instead of building one
if [ -z "$bin" ]; then
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" --target snip-salon -j "$jobs" >/dev/null
  bin="build/$preset/app/snip-salon"
fi
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1"
host_args=()
if [ "$host" = jvm ]; then
  host_args=(--ad-host jvm)
  export SNIP_AD_OUTCOMES="${SNIP_AD_OUTCOMES:-completed_closed,closed,error,completed_closed,never,skip,closed+completed,completed+error,completed_closed}"
  export SNIP_AD_DELAY_MS="${SNIP_AD_DELAY_MS:-700}"
  # LeakSanitizer cannot walk a JVM loaded at run time (see tests/app/jvm_at_run_time_test.sh).
  ASAN_OPTIONS="detect_leaks=0"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames=$((minutes * 3600))
echo "soak: $minutes minutes of game time ($frames frames) with seed $seed, $bin${host:+, ad host $host}"
[ -z "$host" ] || echo "ad host answers: after $SNIP_AD_DELAY_MS ms, cycling $SNIP_AD_OUTCOMES"
start=$(date +%s)
"$bin" --headless --frames "$frames" --autoplay --seed "$seed" --data-dir "$work/data" "${host_args[@]}" \
  --trace "$work/trace.jsonl" 2>"$work/err" &
pid=$!
# Samples "FRAME RSS_KB HWM_KB" a few times a second: the frame is the trace's latest.
while kill -0 "$pid" 2>/dev/null; do
  status=$(cat "/proc/$pid/status" 2>/dev/null || true)
  rss=$(awk '/^VmRSS:/ {print $2}' <<<"$status")
  hwm=$(awk '/^VmHWM:/ {print $2}' <<<"$status")
  frame=$(tail -c 400 "$work/trace.jsonl" 2>/dev/null | grep -o '"frame":[0-9]*' | tail -1 | cut -d: -f2 || true)
  [ -n "$rss" ] && [ -n "$frame" ] && echo "$frame $rss $hwm" >>"$work/memory"
  sleep 0.25
done
code=0
wait "$pid" || code=$?
echo "real time: $(($(date +%s) - start)) s, exit code $code"
"$bin" progress --data-dir "$work/data" >"$work/progress.json"

python3 - "$work" "$frames" "$preset" "$code" "$host" <<'EOF'
import json, os, re, sys
work, frames, preset, code, host = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]
events = [json.loads(l) for l in open(f"{work}/trace.jsonl")]
progress = json.load(open(f"{work}/progress.json"))
fails = []
def of(name): return [e for e in events if e["event"] == name]
results, saves, awards = of("result"), of("save"), of("stars")
wins = sum(1 for e in results if e["win"])
levels = sorted({e["levelNum"] for e in of("level")})
print(f"customers played: {len(of('customer'))}")
print(f"results: {len(results)} ({wins} wins, {len(results) - wins} losses)")
print(f"levels reached: {levels[-1] if levels else 'none'} (tutorial = 0; {len(levels)} distinct)")
# No stuck state: a result at least every 60 s (3600 frames), counting from the
# start and up to the end of the run.
marks = [0] + [e["frame"] for e in results] + [frames]
gap, since = max((b - a, a) for a, b in zip(marks, marks[1:]))
print(f"longest time without a result: {gap / 60:.1f} s (from frame {since})")
if gap > 3600: fails.append(f"{gap / 60:.1f} s of game time without a result, from frame {since}")
# Saves: each read back equal to the progress in memory, the last equal to the file.
bad = [e for e in saves if not e.get("ok") or e.get("onDisk") is False]
print(f"saves made: {len(saves)} ({len(bad)} not matching the disk)")
if bad: fails.append(f"{len(bad)} saves whose file did not match the progress, first at frame {bad[0]['frame']}")
last = next((e for e in reversed(saves) if "coin" in e), None)
if last:
    for key in ("coin", "loveStar", "levelNum", "leveldotNum"):
        if last[key] != progress[key]:
            fails.append(f"last save has {key} {last[key]}, the file {progress[key]}")
if progress.get("source") != "file": fails.append(f"progress reads no save file: {progress.get('reason')}")
# Love stars: the sum of the awards.
stars = progress["loveStar"]
awarded = sum(e["stars"] for e in awards)
print(f"love stars: {stars} (awards in the trace: {len(awards)}, summing to {awarded})")
if stars != awarded: fails.append(f"love stars {stars} but the awards sum to {awarded}")
# Photos: one per love level reached (photos are numbered by love level).
thresholds = [0, 50, 100, 200, 300, 400, 500, 750, 1000, 1250, 1500, 1750, 2000, 22502500]
love = max(i for i, t in enumerate(thresholds) if t <= stars)
photos = sorted(int(n[:-4]) for n in os.listdir(f"{work}/data") if re.fullmatch(r"\d+\.png", n))
print(f"love level: {love}; photos stored: {len(photos)} {photos}")
if len(photos) != love: fails.append(f"{len(photos)} photos for love level {love}")
# Clippers: each granted once at most; the saved locked list holds the rest.
granted = [e["skin"] for e in of("grant")]
print(f"clippers granted: {len(granted)} {granted}; locked at the end: {len(progress['mouse'])}")
if len(set(granted)) != len(granted): fails.append(f"a clipper was granted twice: {granted}")
if sorted(progress["mouse"]) != sorted(set(range(1, 16)) - set(granted)):
    fails.append(f"the saved locked clippers {progress['mouse']} are not the ones never granted")
# Menus: every opening closed within 60 s (up to the end of the run for the last).
for menu in ("shop", "collection"):
    marks = [(e["frame"], e["open"]) for e in of(menu) if "open" in e]
    visits = [next((g for g, shut in marks[i + 1:] if not shut), frames) - f for i, (f, o) in enumerate(marks) if o]
    longest = max(visits, default=0)
    print(f"{menu} visits: {len(visits)} (longest {longest / 60:.1f} s)")
    if longest > 3600: fails.append(f"the {menu} stayed open for {longest / 60:.1f} s")
shop = of("shop")
pages = [e for e in shop if "by" in e]
print(f"shop page switches: {sum(e['by'] == 'tab' for e in pages)} by tab, {sum(e['by'] == 'drag' for e in pages)} by swipe; "
      f"clippers chosen: {len({e['clipper'] for e in shop if e.get('open') is False})} different at closing")
print(f"setting switches flipped: {len(of('setting'))}")
ads = {}
for e in of("ad"): ads[e["kind"]] = ads.get(e["kind"], 0) + 1
print("advertisements asked for: " + ", ".join(f"{n} {k}" for k, n in sorted(ads.items())))
err = open(f"{work}/err", errors="replace").read()
if host:
    attached = "the Java advertisement host is attached" in err
    print(f"ad host {host}: {'attached' if attached else 'NOT attached'}; answers: "
          f"{err.count('AndroidControl call succ')} completions, {err.count('AndroidControl call Fail')} errors or skips")
    for what, line in (("late win-panel grants", "completed after the panel moved on"),
                       ("completions after a failure", "a completion after the advertisement failed"),
                       ("shop unlocks with the shop closed", "the unlock completed with the shop closed"),
                       ("completions the shop did not wait for", "a completion with no advertisement of the shop")):
        print(f"  {what}: {err.count(line)}")
    if not attached: fails.append(f"the {host} ad host was not attached")
# Memory, sampled with the trace's frame.
samples = [tuple(map(int, l.split())) for l in open(f"{work}/memory")] if os.path.exists(f"{work}/memory") else []
if samples:
    peak = max(s[2] for s in samples)
    print(f"peak memory: {peak / 1024:.1f} MB ({len(samples)} samples)")
    # The resident size rises and falls within every minute (a capture's
    # buffers come and go), so growth compares highs with highs: the highest
    # sample of the second minute against the highest of every later one.
    second = [s[1] for s in samples if 3600 <= s[0] < 7200]
    later = [s[1] for s in samples if s[0] >= 7200]
    if second and later:
        growth = max(later) - max(second)
        print(f"memory growth after the first minute: {growth / 1024:.2f} MB "
              f"(at most {max(second) / 1024:.1f} MB in the second minute, {max(later) / 1024:.1f} MB after it)")
        highs = {}
        for f, rss, _ in samples: highs[f // 36000] = max(highs.get(f // 36000, 0), rss)
        print("highest in each 10 minutes: " + ", ".join(f"{v / 1024:.1f}" for _, v in sorted(highs.items())) + " MB")
        if preset != "asan" and growth > 2048: fails.append(f"memory grew {growth / 1024:.2f} MB after the first minute")
    elif frames > 7200:
        fails.append("no memory samples in and after the second minute")
reports = re.findall(r"ERROR: (?:Address|Leak)Sanitizer[^\n]*|runtime error:[^\n]*", err)
if preset == "asan": print(f"sanitizer reports: {len(reports)}")
for r in reports[:5]: fails.append("sanitizer: " + r)
if code != 0: fails.append(f"the game exited with code {code}")
for f in fails: print("FAIL: " + f)
print("PASS" if not fails else f"{len(fails)} checks failed")
sys.exit(1 if fails else 0)
EOF
