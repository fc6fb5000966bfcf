#!/usr/bin/env python3
"""Fails when an include or a module's CMake dependency runs back up a layer.

    scripts/check-layers.py [--root DIR]

Every folder of engine/ and game/ that is a module is in LAYERS below, with
the folders its files may include. A file belongs to the longest folder of
the table its path starts with; its `#include "engine/..."` and
`#include "game/..."` lines may name its own folder or one it may use. The
modules' CMakeLists.txt (snip_module DEPS and target_link_libraries) may name
only the same folders' libraries. Each fault is one line naming the file, the
include or the dependency, and the rule it breaks.
"""

import argparse
import os
import re
import sys

# "engine" stands for every engine module below but the stand-alone demo and
# test helpers: the engine as a whole is beneath the game.
ENGINE = "engine"

# Lowest first. A folder may use only folders above it in this list.
LAYERS = [
    ("engine/math", []),
    ("engine/io", ["engine/math"]),
    ("engine/core", ["engine/math", "engine/io"]),
    ("engine/input", ["engine/core", "engine/io"]),
    ("engine/tween", ["engine/core"]),
    ("engine/physics2d", ["engine/core", "engine/math", "engine/io"]),
    ("engine/platform/png", ["engine/io"]),
    ("engine/platform/vibration", ["engine/io"]),
    ("engine/platform/openal", ["engine/io"]),
    ("engine/platform/host", ["engine/core", "engine/io"]),
    ("engine/platform/jni", ["engine/io", "engine/platform/host"]),
    ("engine/platform/web", ["engine/platform/vibration"]),
    ("engine/render", ["engine/core", "engine/io", "engine/math", "engine/platform/png"]),
    ("engine/platform/sdl", ["engine/core", "engine/io", "engine/math", "engine/render"]),
    ("engine/audio", ["engine/core", "engine/io", "engine/platform/openal"]),
    ("engine/anim", ["engine/core", "engine/io", "engine/render"]),
    ("engine/particles", ["engine/core", "engine/io", "engine/math", "engine/render"]),
    ("engine/ui", ["engine/core", "engine/math", "engine/render"]),
    ("engine/scene3d", ["engine/core", "engine/io", "engine/math", "engine/render"]),
    ("engine/runtime", ["engine/core", "engine/io", "engine/math", "engine/input", "engine/tween", "engine/physics2d",
                        "engine/particles", "engine/render", "engine/audio", "engine/ui", "engine/platform/sdl",
                        "engine/platform/png", "engine/platform/host", "engine/platform/web"]),
    ("engine/demo", ["engine/core", "engine/io", "engine/math", "engine/tween", "engine/render", "engine/ui",
                     "engine/physics2d"]),
    ("engine/testing", ["engine/core", "engine/io", "engine/math", "engine/input", "engine/render", "engine/runtime"]),
    # The bridge to the phone's host, on the engine's host seam alone.
    ("game/platform", ["engine/core", "engine/io", "engine/platform/host"]),
    ("game/platform/jvm", ["engine/io", "engine/platform/jni", "game/platform"]),
    # The player's progress, the save, the catalogue of art and the switches.
    ("game/state", [ENGINE, "game/platform"]),
    # The round's shared state and events.
    ("game/round", ["engine/core", "game/state"]),
    # The haircut: customer, hair dots, meter, clipper.
    ("game/play", [ENGINE, "game/state", "game/round"]),
    # The HUD and the panels (shop, collection, win panel), the sounds.
    ("game/ui", [ENGINE, "game/platform", "game/state", "game/round", "game/play"]),
    # The level flow: customers one after another, results, coins.
    ("game/levels", [ENGINE, "game/state", "game/round", "game/play", "game/ui"]),
    # The test screens and their components.
    ("game/testscreens", [ENGINE, "game/play"]),
    # The scene builders: every screen put together and wired.
    ("game/scenes", [ENGINE, "game/platform", "game/state", "game/round", "game/play", "game/ui", "game/levels",
                     "game/testscreens"]),
    # The top: the driver that plays by itself, and the command-line tools.
    ("game/autoplay", [ENGINE, "game/state", "game/round", "game/play", "game/ui", "game/levels"]),
    ("game/commands", [ENGINE, "game/platform", "game/state", "game/play", "game/testscreens", "game/scenes"]),
]

STANDALONE = {"engine/demo", "engine/testing"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|game)/[^"]+)"')


def expand(uses):
    out = set()
    for u in uses:
        if u == ENGINE:
            out.update(f for f, _ in LAYERS if f.startswith("engine/") and f not in STANDALONE)
        else:
            out.add(u)
    return out


def folder_of(path, table):
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def describe(uses):
    return ", ".join(uses) if uses else "nothing outside itself"


def target_folder(name):
    """engine_platform_sdl -> engine/platform/sdl; engine, game -> the layer's aggregate."""
    for folder, _ in LAYERS:
        if folder.replace("/", "_") == name:
            return folder
    return None


def check(root):
    table = {f: expand(u) for f, u in LAYERS}
    order = {f: i for i, (f, _) in enumerate(LAYERS)}
    rules = dict(LAYERS)
    faults = []
    for top in ("engine", "game"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if name.endswith((".h", ".cpp", ".hpp", ".cc")):
                    faults += check_source(full, rel, table, rules)
                elif name == "CMakeLists.txt":
                    faults += check_cmake(full, rel, table, rules)
    # The table itself runs one way: a folder uses only folders listed before it.
    for folder, uses in LAYERS:
        for u in expand(uses):
            if order.get(u, len(LAYERS)) >= order[folder]:
                faults.append(f"check-layers.py: {folder} uses {u}, which is not below it in the table")
    return faults


def check_source(full, rel, table, rules):
    own = folder_of(rel, table)
    if own is None:
        return [f"{rel}: no layer in scripts/check-layers.py holds this folder"]
    faults = []
    with open(full, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            included = m.group(1)
            target = folder_of(included, table)
            if target == own:
                continue
            if target is None:
                faults.append(f'{rel}:{number}: includes "{included}", which is in no layer')
            elif target not in table[own]:
                faults.append(f'{rel}:{number}: includes "{included}": {own} may use {describe(rules[own])} '
                              f"(not {target})")
    return faults


def check_cmake(full, rel, table, rules):
    own = folder_of(os.path.dirname(rel), table)
    if own is None:
        return []
    with open(full, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    faults = []
    for call in re.finditer(r"\b(snip_module|target_link_libraries)\s*\(([^)]*)\)", text):
        words = call.group(2).split()
        if call.group(1) == "snip_module":
            deps, keep = [], False
            for w in words[2:]:
                if w in ("DEPS", "LIBS", "STANDALONE"):
                    keep = w == "DEPS"
                elif keep:
                    deps.append(w)
        else:
            deps = [w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
        for dep in deps:
            if dep == ENGINE and own.startswith("game/"):
                continue
            target = target_folder(dep)
            if target is None or target == own:
                continue  # a library from outside the tree (or the module itself)
            if target not in table[own]:
                faults.append(f"{rel}: links {dep}: {own} may use {describe(rules[own])} (not {target})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    faults = check(os.path.abspath(args.root))
    for line in faults:
        print("layers: " + line, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} fault(s); the table is in scripts/check-layers.py", file=sys.stderr)
        return 1
    print(f"layers: every include and module dependency of engine/ and game/ runs down ({len(LAYERS)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
