"""Shared palette, geometry and SVG helpers for the art generators.

Customer parts and hair pictures are drawn in full-screen SVG coordinates of the
1080 x 1920 reference screen (x right, y DOWN, origin top-left); each sprite then
crops its own rectangle with a viewBox. Layout data is written with y UP
(origin bottom-left), like the game's screen space: screen_y = 1920 - svg_y.
"""

import math
import os

W, H = 1080, 1920
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
ART = os.path.join(ROOT, "assets", "art")

# Palette: a soft plum outline, warm pastels and a few saturated accents.
OUT = "#553A5C"
OUT_SOFT = "#7A5C80"
CREAM = "#FFF7EE"
WHITE = "#FFFFFF"
PINK = "#FF6F9F"
PINK_D = "#E0507F"
PINK_L = "#FFB8CE"
TEAL = "#2EC4C0"
TEAL_D = "#1E9C99"
TEAL_L = "#A6ECE8"
YELLOW = "#FFC93C"
YELLOW_D = "#E8A21C"
YELLOW_L = "#FFE7A3"
PURPLE = "#8E6CF0"
PURPLE_D = "#6B4BCC"
PURPLE_L = "#CDBEFF"
CORAL = "#FF7E5F"
CORAL_D = "#E25C40"
GREEN = "#5BD67A"
GREEN_D = "#35A856"
GREEN_L = "#B7F0C6"
BLUE = "#4B8BF5"
BLUE_D = "#2F68CC"
BLUE_L = "#B2CEFF"
RED = "#F04E5E"
RED_D = "#C7354A"
GREY = "#BDB6C8"
GREY_D = "#8C8499"
GREY_L = "#E8E4EE"
GOLD = "#FFCB3D"
GOLD_D = "#D99A12"
GOLD_L = "#FFF0A8"
NAVY = "#2C2A5E"
BROW = "#4A2F2A"
TEAR = "#8FD3FF"
MOUTH_IN = "#7A2E45"
TONGUE = "#FF7F8F"

SKIN = [
    {"base": "#9C633F", "shade": "#7F4A2B", "deep": "#5E3520", "blush": "#E0707A"},  # tone 0
    {"base": "#FFD9B8", "shade": "#F2B592", "deep": "#C98563", "blush": "#FF8A98"},  # tone 1
]

# Head geometry (svg coordinates).
HEAD_C = (540, 840)
HEAD_RX, HEAD_RY = 260, 320
BROW_Y = 680                 # top edge of the face sprite
EYE_Y = 785
EYE_X = (435, 645)
BROWS_Y = 705
NOSE_C = (540, 872)
MOUTH_C = (540, 1032)
MOUSTACHE_Y = 950

# Sprite rectangles of the customer parts, (x, y, w, h) in svg coordinates.
HEAD_RECT = (200, 505, 680, 680)
FACE_RECT = (268, 668, 544, 520)
BODY_RECT = (0, 1050, 1080, 870)
CLOTH_RECT = (0, 1180, 1080, 740)
EYE_SIZE = (64, 64)
BROW_SIZE = (170, 96)
LID_RECT = (360, 705, 150, 200)   # left eye (viewer's left); the right one is mirrored
MOUTH_SIZE = (240, 160)
NOSE_SIZE = (96, 100)

# Photo rectangle of the win panel: x 0.15 W, y 0.38 H (from the bottom), 0.7 W square.
PHOTO_SCREEN = (0.15 * W, 0.38 * H, 0.7 * W, 0.7 * W)


def half_width_at(y):
    """Half width of the head ellipse at svg height y."""
    dy = (y - HEAD_C[1]) / HEAD_RY
    return HEAD_RX * math.sqrt(max(0.0, 1 - dy * dy))


def face_path(variant):
    """Closed outline of face variant 0 (round jaw) or 1 (oval, narrower chin)."""
    hw = half_width_at(BROW_Y)
    lx, rx = HEAD_C[0] - hw, HEAD_C[0] + hw
    ex_l, ex_r = HEAD_C[0] - HEAD_RX, HEAD_C[0] + HEAD_RX
    if variant == 0:
        jaw_r = f"C {ex_r + 4},1000 {ex_r - 96},1172 540,1172"
        jaw_l = f"C {ex_l + 96},1172 {ex_l - 4},1000 {ex_l},840"
    else:
        jaw_r = f"C {ex_r - 2},985 {ex_r - 130},1180 540,1180"
        jaw_l = f"C {ex_l + 130},1180 {ex_l + 2},985 {ex_l},840"
    arc_r = f"A {HEAD_RX},{HEAD_RY} 0 0 1 {ex_r},840"
    arc_l = f"A {HEAD_RX},{HEAD_RY} 0 0 1 {lx:.1f},{BROW_Y}"
    fill = f"M {lx:.1f},{BROW_Y} L {rx:.1f},{BROW_Y} {arc_r} {jaw_r} {jaw_l} {arc_l} Z"
    stroke = f"M {rx:.1f},{BROW_Y} {arc_r} {jaw_r} {jaw_l} {arc_l}"
    return fill, stroke


def body_path(sex):
    """Neck, shoulders and chest; sex 0 woman (narrower), 1 man."""
    if sex == 0:
        nl, nr, sl, sr, sy = 486, 594, 150, 930, 1280
    else:
        nl, nr, sl, sr, sy = 466, 614, 90, 990, 1270
    return (f"M {nl},1060 L {nr},1060 L {nr + 4},{sy - 40} "
            f"C {nr + 60},{sy - 10} {sr - 60},{sy - 8} {sr - 10},{sy + 60} "
            f"C {sr + 20},{sy + 160} {sr + 30},1800 {sr + 40},1940 "
            f"L {sl - 40},1940 C {sl - 30},1800 {sl - 20},{sy + 160} {sl + 10},{sy + 60} "
            f"C {sl + 60},{sy - 8} {nl - 60},{sy - 10} {nl - 4},{sy - 40} Z")


def head_path():
    ex_l, ex_r = HEAD_C[0] - HEAD_RX, HEAD_C[0] + HEAD_RX
    return (f"M {ex_l},840 A {HEAD_RX},{HEAD_RY} 0 0 1 {ex_r},840 "
            f"C {ex_r - 20},980 {ex_r - 160},1120 540,1120 "
            f"C {ex_l + 160},1120 {ex_l + 20},980 {ex_l},840 Z")


# --- SVG helpers -------------------------------------------------------------

def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def attrs(fill=None, stroke=OUT, sw=6, extra=""):
    a = f' fill="{fill}"' if fill else ' fill="none"'
    if stroke and sw:
        a += f' stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return a + (" " + extra if extra else "")


def rect(x, y, w, h, r, fill, stroke=OUT, sw=6, extra=""):
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}"'
            f'{attrs(fill, stroke, sw, extra)}/>')


def circle(cx, cy, r, fill, stroke=OUT, sw=6, extra=""):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{attrs(fill, stroke, sw, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=6, extra=""):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"'
            f'{attrs(fill, stroke, sw, extra)}/>')


def path(d, fill=None, stroke=OUT, sw=6, extra=""):
    return f'<path d="{d}"{attrs(fill, stroke, sw, extra)}/>'


def poly(points, fill=None, stroke=OUT, sw=6, closed=True, extra=""):
    pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    tag = "polygon" if closed else "polyline"
    return f'<{tag} points="{pts}"{attrs(fill, stroke, sw, extra)}/>'


def group(body, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{(' ' + extra) if extra else ''}>{body}</g>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_d(cx, cy, s):
    """A heart of width about 2s centred at (cx, cy)."""
    return (f"M {fmt(cx)},{fmt(cy + 0.85 * s)} "
            f"C {fmt(cx - 0.3 * s)},{fmt(cy + 0.6 * s)} {fmt(cx - s)},{fmt(cy + 0.2 * s)} {fmt(cx - s)},{fmt(cy - 0.3 * s)} "
            f"C {fmt(cx - s)},{fmt(cy - 0.85 * s)} {fmt(cx - 0.35 * s)},{fmt(cy - 1.0 * s)} {fmt(cx)},{fmt(cy - 0.55 * s)} "
            f"C {fmt(cx + 0.35 * s)},{fmt(cy - 1.0 * s)} {fmt(cx + s)},{fmt(cy - 0.85 * s)} {fmt(cx + s)},{fmt(cy - 0.3 * s)} "
            f"C {fmt(cx + s)},{fmt(cy + 0.2 * s)} {fmt(cx + 0.3 * s)},{fmt(cy + 0.6 * s)} {fmt(cx)},{fmt(cy + 0.85 * s)} Z")


def sparkle_d(cx, cy, r):
    """A four-pointed twinkle."""
    k = r * 0.28
    return (f"M {fmt(cx)},{fmt(cy - r)} Q {fmt(cx + k)},{fmt(cy - k)} {fmt(cx + r)},{fmt(cy)} "
            f"Q {fmt(cx + k)},{fmt(cy + k)} {fmt(cx)},{fmt(cy + r)} "
            f"Q {fmt(cx - k)},{fmt(cy + k)} {fmt(cx - r)},{fmt(cy)} "
            f"Q {fmt(cx - k)},{fmt(cy - k)} {fmt(cx)},{fmt(cy - r)} Z")


def svg_doc(w, h, body, viewbox=None, extra=""):
    vb = viewbox or (0, 0, w, h)
    vbs = " ".join(fmt(v) for v in vb)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{vbs}"{extra}>\n{body}\n</svg>\n')


def write(relpath, text):
    full = os.path.join(ROOT, relpath)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)
