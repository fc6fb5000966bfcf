# Shared start of the window tests: sourced with the game binary as $bin.
# Starts Xvfb and the game in a real window with a trace ($work/trace.jsonl,
# complete once the game has ended; the moments tests wait for are written
# at once), waits until the first customer is ready to be cut and the first
# frame is shown, and defines to_window (logical point -> window pixel),
# traced (count of trace lines matching a pattern), wait_for (polls the log
# or the trace for an event, failing on timeout) and fail. A test may set
# window_command (a command such as line-test, run instead of the game, with
# no trace) and window_ready (the log line that says its screen is up)
# before sourcing, and window_manager=1 for a window manager.
# Leaves: $work (a temporary folder, removed at exit), $win, $game, $ww, $wh.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'kill ${game:-} ${wm:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT

# The server picks a free display itself and writes its number once it is
# up: window tests running side by side never share a display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# window_manager=1: a window manager runs before the game's window opens
# (fullscreen is the manager's to grant).
if [ -n "${window_manager:-}" ]; then
  # The manager names itself before it has finished starting up, and a window
  # mapped in between can wait for its map forever: the game starts only once
  # the manager runs its start-up command, which it does when it is ready.
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
  wm=$!
  for _ in $(seq 300); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
  [ -e "$work/wm-ready" ] || { echo "FAIL: the window manager did not start in 30 s"; cat "$work/wm.log"; exit 1; }
fi

# Under ASan, the desktop libraries a real window pulls in (D-Bus, X11 and
# sound plugins that are unloaded before exit) leave allocations that
# LeakSanitizer reports without a module to suppress; our own code is
# leak-checked by the unit tests, so the window run skips the leak check.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# window_command: what the game runs (a test screen); SNIP_WINDOW_ARGS: more
# options (the cut test draws in software).
trace_args=(--trace "$work/trace.jsonl")
[ -n "${window_command:-}" ] && trace_args=()
SDL_AUDIODRIVER=dummy "$bin" ${window_command:-} ${SNIP_WINDOW_ARGS:-} --seed 1 --data-dir "$work/data" \
  --screenshot "$work/shot.png" "${trace_args[@]}" >"$work/game.log" 2>&1 &
game=$!
traced() { grep -c "$1" "$work/trace.jsonl" 2>/dev/null || true; }
fail() { echo "FAIL: $1"; cat "$work/game.log"; exit 1; }
# count_in FILE PATTERN: lines of FILE matching PATTERN (0 for no file).
count_in() { local n; n=$(grep -c -- "$2" "$1" 2>/dev/null) || true; echo "${n:-0}"; }  # FILE PATTERN
# wait_for log|trace PATTERN [COUNT] [SECONDS]: polls the game's log or its
# trace until PATTERN (a grep pattern) is on COUNT lines (1 unless given),
# SECONDS at most (10 unless given); on timeout the test fails, naming what
# it waited for. A test waits for the event itself, never for a guessed time.
wait_for() {
  local file="$work/game.log" count="${3:-1}" seconds="${4:-10}"
  [ "$1" != trace ] || file="$work/trace.jsonl"
  local deadline=$((SECONDS + seconds))
  while [ "$(count_in "$file" "$2")" -lt "$count" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $seconds s for $count line(s) of \"$2\" in the $1; $(count_in "$file" "$2") came"
    kill -0 "$game" 2>/dev/null || [ "$(count_in "$file" "$2")" -ge "$count" ] ||
      fail "the game ended while the test waited for \"$2\" in the $1"
    sleep 0.05
  done
}
# The start-up screen comes first; the game scene follows it with the first
# customer (the tutorial's first, on a fresh data folder), who stands in place at once.
wait_for log "${window_ready:-customer Human(Next)0 ready}" 1 20
# A loaded machine can take a while over the first frame (the GPU driver builds its shaders).
if [ -n "${window_command:-}" ]; then
  wait_for log "window: first frame shown" 1 20
else
  wait_for trace '"event":"shown"' 1 20
fi
# Looked up only now: a window made while the renderer was chosen can be
# replaced before the first frame, and its id then names nothing.
win=$(xdotool search --sync --onlyvisible --name "Snip Salon" | tail -1)
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)
# A window manager takes a mapped window over a moment later (it sets the
# window's WM_STATE then); a request made before that, such as F11's
# fullscreen, can go unanswered.
if [ -n "${window_manager:-}" ]; then
  for _ in $(seq 400); do xprop -id "$win" WM_STATE 2>/dev/null | grep -q "Normal" && break; sleep 0.05; done
  xprop -id "$win" WM_STATE 2>/dev/null | grep -q "Normal" || fail "the window manager did not take the window over in 20 s"
fi

# Logical 1080 x 1920 fitted into the window, letterboxed.
to_window() {  # logical x, y from the bottom -> window x y
  python3 -c "
w,h=$ww,$wh; s=min(w/1080,h/1920); ox=(w-1080*s)/2; oy=(h-1920*s)/2
print(round(ox+$1*s), round(oy+(1920-$2)*s))"
}
