#!/usr/bin/env bash
# The layer check on a small tree of its own: a clean tree passes, then each
# planted fault (an include or a link back up a layer, a folder in no layer,
# the engine reaching into the game) fails alone with the line it should print.
#   check_layers_test.sh PYTHON CHECK
set -euo pipefail
python=$1
check=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

clean_tree() {
  rm -rf "$tmp/tree"
  mkdir -p "$tmp/tree"/{engine/math,engine/core,game/state,game/round,game/play,game/ui,game/levels}
  cd "$tmp/tree"
  echo '#pragma once' >engine/math/Math.h
  printf '#include "engine/math/Math.h"\n' >engine/core/Component.h
  printf '#include "engine/core/Component.h"\n#include "game/state/GameStatics.h"\n' >game/round/Round.h
  touch game/state/GameStatics.h game/levels/LevelManager.h
  printf '#include "game/play/Own.h"\n#include "game/round/Round.h"\n#include "engine/math/Math.h"\n' >game/play/Cut.cpp
  touch game/play/Own.h
  echo 'snip_module(game ui DEPS engine game_state game_round game_play)' >game/ui/CMakeLists.txt
  cd - >/dev/null
}

fails=0
expect() {  # NAME WANT: the check fails and prints WANT
  local name=$1 want=$2 out
  if out=$("$python" "$check" --root "$tmp/tree" 2>&1); then
    echo "FAIL $name: the check passed"
    fails=$((fails + 1))
  elif ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL $name: no line '$want' in:"
    echo "$out"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

clean_tree
"$python" "$check" --root "$tmp/tree" || { echo "FAIL the clean tree does not pass"; exit 1; }

plants=(
  "play includes levels|game/play/Cut.cpp|"'#include "game/levels/LevelManager.h"'"|"'layers: game/play/Cut.cpp:4: includes "game/levels/LevelManager.h": game/play may use engine, game/state, game/round (not game/levels)'
  "the engine includes the game|engine/core/Component.h|"'#include "game/state/GameStatics.h"'"|"'layers: engine/core/Component.h:2: includes "game/state/GameStatics.h": engine/core may use engine/math, engine/io (not game/state)'
  "a folder in no layer|game/tools/Helper.cpp|"'#include "game/play/Own.h"'"|"'layers: game/tools/Helper.cpp: no layer in scripts/check-layers.py holds this folder'
  "an include of no layer|game/play/Cut.cpp|"'#include "game/tools/Helper.h"'"|"'layers: game/play/Cut.cpp:4: includes "game/tools/Helper.h", which is in no layer'
  "a public link back up|game/ui/CMakeLists.txt|target_link_libraries(game_ui PUBLIC game_levels)|"'layers: game/ui/CMakeLists.txt: links game_levels: game/ui may use engine, game/platform, game/state, game/round, game/play (not game/levels)'
  "a dependency back up|game/round/CMakeLists.txt|snip_module(game round DEPS engine_core game_play)|"'layers: game/round/CMakeLists.txt: links game_play: game/round may use engine/core, game/state (not game/play)'
)
for plant in "${plants[@]}"; do
  IFS='|' read -r name file line want <<<"$plant"
  clean_tree
  mkdir -p "$(dirname "$tmp/tree/$file")"
  echo "$line" >>"$tmp/tree/$file"
  expect "$name" "$want"
done
[ "$fails" -eq 0 ] || { echo "$fails planted fault(s) not reported as they should be"; exit 1; }
echo "every planted fault fails the check with its line"
