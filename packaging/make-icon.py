#!/usr/bin/env python3
"""Writes the program's icon, a square SVG: the clipper sprite, tilted as in a
hand, on a round badge in the colours of the HUD buttons.

    python3 packaging/make-icon.py assets/art/clipper/clipper0.svg OUT.svg

The build runs it on the clipper's art, so the icon follows the sprite; the
desktop sizes are rendered from OUT.svg with rsvg-convert.
"""

import re
import sys

SIZE = 256
OUTLINE = "#553A5C"  # the art's outline colour
RIM = "#E8A21C"      # the HUD buttons' rim and face
FACE = "#FFE7A3"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-icon.py CLIPPER.svg OUT.svg")
    src, out = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        art = f.read()
    m = re.search(r"<svg\b([^>]*)>(.*)</svg>", art, re.S)
    if not m:
        sys.exit(f"make-icon.py: {src} holds no <svg> element")
    attrs, body = m.group(1), m.group(2)
    view = re.search(r'viewBox="([^"]+)"', attrs)
    if not view:
        sys.exit(f"make-icon.py: {src} has no viewBox")
    vx, vy, vw, vh = (float(v) for v in view.group(1).split())

    # The sprite stands upright; at 30 degrees its long side fits the badge
    # when it is about 0.78 of the icon tall.
    height = SIZE * 0.78
    scale = height / vh
    width = vw * scale
    c = SIZE / 2
    icon = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">\n'
        f'<circle cx="{c}" cy="{c + 4}" r="{c - 8}" fill="{RIM}"/>'
        f'<circle cx="{c}" cy="{c - 2}" r="{c - 14}" fill="{FACE}"/>'
        f'<circle cx="{c}" cy="{c}" r="{c - 8}" fill="none" stroke="{OUTLINE}" stroke-width="8"/>\n'
        f'<g transform="rotate(30 {c} {c}) translate({c - width / 2:.2f} {c - height / 2:.2f}) '
        f'scale({scale:.5f}) translate({-vx:g} {-vy:g})">\n{body.strip()}\n</g>\n'
        "</svg>\n"
    )
    with open(out, "w", encoding="utf-8") as f:
        f.write(icon)


if __name__ == "__main__":
    main()
