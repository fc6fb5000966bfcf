#!/usr/bin/python3
"""Cuts the game's font down to the characters the game can show.

  font-subset.py FONT OUT TEXT_FILE...

Reads the characters of every TEXT_FILE (the game's sources, whose string
literals hold its texts, and its data files with the name lists), adds every
printable ASCII character (numbers and names are put together at run time),
and writes the glyphs of FONT (face 0 of a collection) for them to OUT, a
TrueType font with the same metrics and hinting. Characters the font lacks
are listed as a warning. Needs Debian's python3-fonttools.
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    chars.discard("\ufffd")
    return chars


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font_path, out, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(texts)
    font = TTFont(font_path, fontNumber=0, lazy=False)
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap)
    if missing:
        print("font-subset: the font has no glyph for " + " ".join(f"U+{ord(c):04X}" for c in missing), file=sys.stderr)
    options = subset.Options()
    options.hinting = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    font.save(out)
    print(f"font-subset: {len(chars) - len(missing)} characters into {out}")


if __name__ == "__main__":
    main()
