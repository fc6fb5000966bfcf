# Shared by the install and .deb tests (sourced): $work (a temporary folder,
# removed at exit), fail, and play_from ROOT PROGRAM NAME, which runs an
# installed program headless from another folder, with SNIP_ASSETS unset,
# and checks that it found its assets under ROOT/share/snip-salon and drew
# the same play screen as the build tree's program ($bin).
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# 300 frames: past the start-up screen, the first customer in her chair.
play_args=(--headless --frames 300 --seed 7)
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && env -u SNIP_ASSETS "$bin" "${play_args[@]}" --data-dir "$work/built-data" \
  --screenshot "$work/built.png" >"$work/built.log" 2>&1) || { cat "$work/built.log"; fail "the build's program did not run"; }
grep -q "customer Human(Next)0 ready" "$work/built.log" || fail "the build's program showed no customer"

play_from() {  # play_from ROOT PROGRAM NAME
  local root="$1" program="$2" name="$3"
  (cd "$work/elsewhere" && env -u SNIP_ASSETS "$program" "${play_args[@]}" --data-dir "$work/$name-data" \
    --screenshot "$work/$name.png" >"$work/$name.log" 2>&1) || { cat "$work/$name.log"; fail "$name: the program did not run"; }
  grep -qxF "I assets from $root/share/snip-salon" "$work/$name.log" ||
    { cat "$work/$name.log"; fail "$name: the program did not take its assets from $root/share/snip-salon"; }
  cmp -s "$work/built.png" "$work/$name.png" || fail "$name: the screenshot differs from the build tree's program's"
  echo "$name: $program plays from $root/share/snip-salon (screenshot $work/$name.png as the build's)"
}
