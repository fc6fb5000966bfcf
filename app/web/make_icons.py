#!/usr/bin/env python3
"""The web app's icons, made from the game's own art: a clipper standing on
the salon's striped wall, as PNG files of the sizes the manifest lists.

    make_icons.py ART_DIR OUT_DIR

ART_DIR holds the art sources (assets/art). Writes icon-192.png, icon-512.png,
icon-maskable-512.png (the clipper kept inside the circle that a phone's
launcher may cut any icon to) and favicon-32.png, through rsvg-convert."""
import pathlib
import re
import subprocess
import sys

WALL, STRIPE, OUTLINE = "#FCE4EC", "#F8D8E4", "#553A5C"


def inner(svg_text, x, y, height):
    """The art's root <svg> placed at (x, y), `height` tall, its shape kept."""
    head = re.search(r"<svg\b[^>]*>", svg_text)
    view = re.search(r'viewBox="([^"]+)"', head.group(0)).group(1)
    _, _, vw, vh = (float(v) for v in view.split())
    width = height * vw / vh
    body = svg_text[head.end():svg_text.rindex("</svg>")]
    return (f'<svg x="{x - width / 2:.2f}" y="{y:.2f}" width="{width:.2f}" height="{height:.2f}" '
            f'viewBox="{view}">{body}</svg>')


def icon(art, size, scale):
    """An icon of `size` pixels, the clipper `scale` of its height, centred."""
    stripes = "".join(f'<rect x="{x}" y="0" width="56" height="1080" fill="{STRIPE}"/>'
                      for x in range(-40, 1080, 120))
    art_height = 1080 * scale
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 1080 1080">'
            f'<rect width="1080" height="1080" fill="{WALL}"/>{stripes}'
            f'<ellipse cx="540" cy="{540 + art_height / 2 - 10:.0f}" rx="{art_height * 0.3:.0f}" '
            f'ry="{art_height * 0.05:.0f}" fill="{OUTLINE}" opacity="0.15"/>'
            f'{inner(art, 540, 540 - art_height / 2, art_height)}</svg>')


def main():
    art_dir, out_dir = (pathlib.Path(a) for a in sys.argv[1:3])
    out_dir.mkdir(parents=True, exist_ok=True)
    art = (art_dir / "clipper" / "clipper0.svg").read_text(encoding="utf-8")
    # The maskable icon's picture stays within the middle 80 % circle.
    for name, size, scale in (("icon-192", 192, 0.8), ("icon-512", 512, 0.8),
                              ("icon-maskable-512", 512, 0.56), ("favicon-32", 32, 0.9)):
        svg = out_dir / f"{name}.svg"
        svg.write_text(icon(art, size, scale), encoding="utf-8")
        subprocess.run(["rsvg-convert", "-o", str(out_dir / f"{name}.png"), str(svg)], check=True)
        svg.unlink()


if __name__ == "__main__":
    main()
