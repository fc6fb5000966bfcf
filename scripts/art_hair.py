#!/usr/bin/env python3
"""Writes the hair pictures the hair-layout generator samples: assets/hair/pictures/
Hair1..14.svg, Moustache1..5.svg and Tutorial0..4.svg, each a full 1080 x 1920 screen.

Colours follow the generator's two tests: LIGHT (every channel >= 128) becomes hair to cut,
DARK (red < 128, blue not 255) hair to keep; the pure blue backdrop and the reddish reference
silhouettes (red >= 128, green < 128) give no dot. Everything is drawn with crispEdges, so no
blended edge colour can turn into a stray dot. The face and the body are drawn over the hair as
references because the game draws them over the hair layout too: no dot hides under them.

With --check, also renders each picture with rsvg-convert and counts the dots of the 13-pixel
grid; --verify does only that, for the committed files (the asset tests run it).
"""

import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from art_common import *  # noqa: E402,F403

LIGHT = "#F0F0F0"
DARK = "#2A1F2B"
BACKDROP = "#0000FF"
REF_SKIN = "#E0703A"     # r 224, g 112: no dot
REF_FACE = "#D8643A"
REF_BODY = "#C8446A"
REF_FEATURE = "#A03048"
HAIR_TOP = 320           # svg y: the meter and the level row sit above it


def ex(t):
    return HEAD_RX + t, HEAD_RY + t


def x_at(t, y):
    rx, ry = ex(t)
    dy = (y - HEAD_C[1]) / ry
    return rx * math.sqrt(max(0.0, 1 - dy * dy))


def dome(t, yb):
    """The head ellipse grown by t, from side to side over the top, cut level at yb."""
    rx, ry = ex(t)
    yb = min(yb, HEAD_C[1] + ry - 1)
    hw = x_at(t, yb)
    large = 1 if yb > HEAD_C[1] else 0
    return (f"M {540 - hw:.1f},{yb} A {rx},{ry} 0 {large} 1 {540 + hw:.1f},{yb} Z")


def long_hair(t, yb, bottom):
    """A dome that falls straight down at the sides to y = bottom (behind the shoulders)."""
    rx, ry = ex(t)
    return (f"M {540 - rx},{HEAD_C[1]} A {rx},{ry} 0 0 1 {540 + rx},{HEAD_C[1]} "
            f"L {540 + rx - 10},{bottom} Q 540,{bottom + 60} {540 - rx + 10},{bottom} Z")


def cap(t, side_y, hairline_y, swoop=0):
    """Short hair: the grown dome down to side_y, with a hairline that peaks at hairline_y.

    swoop shifts the lowest point of the hairline sideways (a side-swept fringe)."""
    rx, ry = ex(t)
    hw = x_at(t, side_y)
    inner = x_at(-6, side_y)
    mid = 540 + swoop
    return (f"M {540 - hw:.1f},{side_y} A {rx},{ry} 0 0 1 {540 + hw:.1f},{side_y} "
            f"L {540 + inner - 30:.1f},{side_y} Q {540 + inner - 40:.1f},{hairline_y + 10} {mid},{hairline_y} "
            f"Q {540 - inner + 40:.1f},{hairline_y + 10} {540 - inner + 30:.1f},{side_y} Z")


def forehead(t, side_y, hairline_y, swoop=0):
    """Bare skin inside the hairline of cap(t, side_y, hairline_y, swoop), down to the brows."""
    inner = x_at(-6, side_y)
    mid = 540 + swoop
    return (f"M {540 - inner + 30:.1f},{side_y} Q {540 - inner + 40:.1f},{hairline_y + 10} {mid},{hairline_y} "
            f"Q {540 + inner - 40:.1f},{hairline_y + 10} {540 + inner - 30:.1f},{side_y} "
            f"L {540 + inner - 30:.1f},{BROW_Y + 30} L {540 - inner + 30:.1f},{BROW_Y + 30} Z")


def P(d, col):
    return f'<path d="{d}" fill="{col}"/>'


def C(cx, cy, r, col):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{col}"/>'


def E(cx, cy, rx, ry, col, rot=0):
    t = f' transform="rotate({rot} {cx} {cy})"' if rot else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{col}"{t}/>'


def R(x, y, w, h, r, col):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{col}"/>'


def spikes(base_t, tips, col, half=38):
    """Triangles standing on the grown dome: tips is a list of (angle from the top in degrees, length)."""
    out = ""
    rx, ry = ex(base_t)
    for ang, length in tips:
        a = math.radians(ang)
        bx, by = 540 + rx * math.sin(a), HEAD_C[1] - ry * math.cos(a)
        nx, ny = math.sin(a), -math.cos(a)
        tx, ty = bx + nx * length, by + ny * length
        px, py = -ny * half, nx * half
        out += (f'<path d="M {bx + px - nx * 60:.1f},{by + py - ny * 60:.1f} L {tx:.1f},{ty:.1f} '
                f'L {bx - px - nx * 60:.1f},{by - py - ny * 60:.1f} Z" fill="{col}"/>')
    return out


def strand(d, col, w=40):
    return f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{w}" stroke-linecap="round"/>'


# Each style: (light shapes, dark shapes, skin shapes drawn over the dark hair).
HAIR = {
    1: ("crew cut, grown out all round",
        [dome(120, 900), dome(0, 700)], [cap(38, 770, 610)], []),
    2: ("jaw-length bob with a fringe; the rest grew to the shoulders",
        [long_hair(150, 0, 1230)], [dome(70, 1080)], []),
    3: ("pixie with a side-swept fringe; messy tufts grew on top",
        [dome(110, 860), spikes(60, [(-40, 110), (-10, 130), (20, 125), (50, 100)], LIGHT, 50)],
        [cap(40, 770, 690, swoop=-110)], []),
    4: ("side part with volume; too much height and length at the sides",
        [E(540, 480, 300, 150, LIGHT), dome(95, 830)],
        [cap(45, 780, 600, swoop=-60), E(420, 540, 150, 70, DARK, -12)], [forehead(45, 780, 600, swoop=-60)]),
    5: ("mohawk: keep the central strip, shave the sides, trim the crest",
        [dome(60, 820), R(468, 320, 144, 260, 60, LIGHT)],
        [R(492, 390, 96, 330, 44, DARK)], []),
    6: ("round afro; the outer puffs grew too big",
        [E(540, 720, 420, 360, LIGHT)] + [C(540 + 390 * math.sin(math.radians(a)), 730 - 330 * math.cos(math.radians(a)), 66, LIGHT)
                                          for a in range(-120, 121, 30)],
        [E(540, 720, 350, 300, DARK)], []),
    7: ("undercut: keep the top, clip the sides short",
        [dome(70, 840)], [dome(48, 650), E(600, 560, 170, 70, DARK, 8)], []),
    8: ("top bun; loose strands hang round the face",
        [dome(90, 960), strand("M 250,800 Q 220,950 260,1120", LIGHT), strand("M 830,800 Q 860,950 820,1120", LIGHT),
         C(540, 430, 108, LIGHT)],
        [cap(32, 765, 600), C(540, 430, 88, DARK)], [forehead(32, 765, 600)]),
    9: ("two buns; pigtails grew out of them",
        [dome(80, 860), R(170, 560, 110, 600, 55, LIGHT), R(800, 560, 110, 600, 55, LIGHT)],
        [cap(32, 770, 615), C(330, 550, 82, DARK), C(750, 550, 82, DARK)], [forehead(32, 770, 615)]),
    10: ("quiff; the quiff and the back grew too long",
         [dome(100, 900), E(575, 460, 260, 130, LIGHT, -8)],
         [cap(36, 770, 625), E(565, 520, 205, 110, DARK, -10)], [forehead(36, 770, 625)]),
    11: ("bowl cut with a straight fringe",
         [dome(115, 920)], [dome(46, 745)], []),
    12: ("long hair with a centre part; the ends grew past the shoulders",
         [long_hair(92, 0, 1300)], [long_hair(50, 0, 1150)],
         [f"M 330,690 Q 380,600 540,565 Q 700,600 750,690 Z"]),
    13: ("spiky; the spikes grew too tall",
         [dome(80, 860), spikes(20, [(-60, 165), (-30, 170), (0, 170), (30, 170), (60, 165)], LIGHT, 50)],
         [cap(30, 770, 630), spikes(20, [(-60, 100), (-30, 110), (0, 115), (30, 110), (60, 100)], DARK, 40)],
         [forehead(30, 770, 630)]),
    14: ("curly top with a faded back and sides",
         [dome(70, 850)] + [C(540 + 290 * math.sin(math.radians(a)), 840 - 350 * math.cos(math.radians(a)), 72, LIGHT)
                            for a in range(-75, 76, 25)],
         [cap(20, 700, 640)] + [C(540 + 215 * math.sin(math.radians(a)), 840 - 300 * math.cos(math.radians(a)), 58, DARK)
                                for a in range(-70, 71, 20)], [forehead(20, 700, 640)]),
}

TUTORIAL = {
    0: ("one big tuft on top", [E(540, 440, 170, 110, LIGHT)], [cap(36, 770, 610)], [forehead(36, 770, 610)]),
    1: ("two puffs at the sides", [E(225, 760, 95, 150, LIGHT), E(855, 760, 95, 150, LIGHT)],
        [cap(36, 770, 610)], [forehead(36, 770, 610)]),
    2: ("a long fringe over the forehead", [dome(70, 700), dome(0, 690)], [cap(40, 760, 600)], []),
    3: ("grown out all round a side part", [dome(110, 900), dome(0, 690)], [cap(44, 780, 605, swoop=-60)], []),
    4: ("the VIP: a tall quiff and long sides", [dome(120, 960), E(575, 460, 270, 135, LIGHT, -8)],
        [cap(36, 770, 625), E(565, 520, 205, 110, DARK, -10)], [forehead(36, 770, 625)]),
}

MC = MOUSTACHE_Y
MOUSTACHE = {
    1: ("chevron; it grew bushy and drooped",
        [P(f"M 410,{MC - 35} Q 540,{MC - 60} 670,{MC - 35} L 690,{MC + 70} Q 660,{MC + 80} 640,{MC + 40} "
           f"L 440,{MC + 40} Q 420,{MC + 80} 390,{MC + 70} Z", LIGHT)],
        [P(f"M 450,{MC - 25} Q 540,{MC - 45} 630,{MC - 25} L 645,{MC + 30} L 435,{MC + 30} Z", DARK)]),
    2: ("handlebar; the curls grew long",
        [strand(f"M 430,{MC} Q 360,{MC + 40} 330,{MC - 40}", LIGHT, 46),
         strand(f"M 650,{MC} Q 720,{MC + 40} 750,{MC - 40}", LIGHT, 46)],
        [P(f"M 455,{MC - 28} Q 540,{MC - 48} 625,{MC - 28} L 650,{MC + 22} Q 540,{MC + 4} 430,{MC + 22} Z", DARK),
         strand(f"M 440,{MC + 5} Q 405,{MC + 25} 395,{MC - 10}", DARK, 38),
         strand(f"M 640,{MC + 5} Q 675,{MC + 25} 685,{MC - 10}", DARK, 38)]),
    3: ("walrus; it grew wide at the corners",
        [E(540, MC + 10, 190, 62, LIGHT), E(375, MC + 55, 48, 60, LIGHT), E(705, MC + 55, 48, 60, LIGHT)],
        [E(540, MC + 2, 128, 44, DARK)]),
    4: ("pencil; a bushy growth all round it",
        [R(415, MC - 40, 250, 88, 40, LIGHT)], [R(462, MC - 12, 156, 38, 19, DARK)]),
    5: ("horseshoe; the legs grew long",
        [R(400, MC - 42, 280, 78, 36, LIGHT), R(388, MC - 20, 58, 250, 29, LIGHT), R(634, MC - 20, 58, 250, 29, LIGHT)],
        [R(430, MC - 28, 220, 50, 25, DARK), R(404, MC - 12, 44, 170, 22, DARK), R(632, MC - 12, 44, 170, 22, DARK)]),
}


def reference_head():
    return P(head_path(), REF_SKIN) + E(286, 832, 44, 64, REF_SKIN) + E(794, 832, 44, 64, REF_SKIN)


def reference_cover():
    """The face and the body, which the game draws over the hair layout."""
    out = P(face_path(0)[0], REF_FACE) + P(face_path(1)[0], REF_FACE)
    out += P(body_path(0), REF_BODY) + P(body_path(1), REF_BODY)
    return out


def features():
    out = "".join(E(x, EYE_Y, 40, 36, REF_FEATURE) for x in EYE_X)
    return out + E(NOSE_C[0], NOSE_C[1] + 10, 30, 26, REF_FEATURE)


def mouth_ref():
    return E(MOUTH_C[0], MOUTH_C[1] + 6, 86, 46, REF_FEATURE)


def doc(title, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}" '
            f'shape-rendering="crispEdges">\n<title>{title}</title>\n'
            f'<rect width="{W}" height="{H}" fill="{BACKDROP}"/>\n{body}\n</svg>\n')


def shapes(items, col):
    """Elements as they are; bare path data (from dome, cap, long_hair) filled with col."""
    return "".join(P(i, col) if i.startswith("M ") else i for i in items)


def hair_picture(title, light, dark, skin):
    body = reference_head() + shapes(light, LIGHT) + shapes(dark, DARK) + shapes(skin, REF_SKIN)
    body += reference_cover() + features() + mouth_ref()
    return doc(title, body)


def moustache_picture(title, light, dark):
    body = reference_head() + reference_cover() + features() + shapes(light, LIGHT) + shapes(dark, DARK) + mouth_ref()
    return doc(title, body)


def pictures():
    out = {}
    for n, (title, light, dark, skin) in HAIR.items():
        out[f"Hair{n}"] = hair_picture(title, light, dark, skin)
    for n, (title, light, dark) in MOUSTACHE.items():
        out[f"Moustache{n}"] = moustache_picture(title, light, dark)
    for n, (title, light, dark, skin) in TUTORIAL.items():
        out[f"Tutorial{n}"] = hair_picture(title, light, dark, skin)
    return out


def count_dots(png):
    """Counts (true, false) dots on the generator's grid, and the colours that are not drawn ones."""
    ppm = subprocess.run(["pngtopnm", png], check=True, capture_output=True).stdout
    parts = ppm.split(maxsplit=4)
    w, h, data = int(parts[1]), int(parts[2]), parts[4]
    allowed = {bytes.fromhex(c[1:]) for c in (LIGHT, DARK, BACKDROP, REF_SKIN, REF_FACE, REF_BODY, REF_FEATURE)}
    stray = set()
    for i in range(0, len(data), 3 * 97):
        px = data[i:i + 3]
        if px not in allowed:
            stray.add(px.hex())
    for row in range(0, HAIR_TOP):
        line = data[3 * row * w:3 * (row + 1) * w]
        if bytes.fromhex(LIGHT[1:]) in line or bytes.fromhex(DARK[1:]) in line:
            stray.add(f"hair above y {HAIR_TOP}")
            break
    t = f = 0
    for x in range(0, w, 13):
        for y in range(0, h, 13):
            row = h - 1 - y  # sample (x, y) counts from the bottom-left
            r, g, b = data[3 * (row * w + x):3 * (row * w + x) + 3]
            if r >= 128 and g >= 128 and b >= 128:
                t += 1
            if r < 128 and b != 255:
                f += 1
    return t, f, stray


def main():
    pics = pictures()
    if "--verify" not in sys.argv:
        for name, text in pics.items():
            write(f"assets/hair/pictures/{name}.svg", text)
    if "--check" in sys.argv or "--verify" in sys.argv:
        ok = True
        with tempfile.TemporaryDirectory() as tmp:
            for name in pics:
                png = os.path.join(tmp, name + ".png")
                subprocess.run(["rsvg-convert", os.path.join(ROOT, f"assets/hair/pictures/{name}.svg"), "-o", png],
                               check=True)
                t, f, stray = count_dots(png)
                flag = "" if t and f and not stray else "  <-- problem"
                ok &= not flag
                print(f"{name:11s} true {t:4d}  false {f:4d}{'  stray ' + str(sorted(stray)[:4]) if stray else ''}{flag}")
        sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
