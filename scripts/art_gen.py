#!/usr/bin/env python3
"""Writes the game's SVG art under assets/art, plus assets/art/manifest.json
(pixel size and pivot of every sprite, the catalogue's sprite lists) and
assets/art/layout.json (where the main elements sit on each screen).

Run from anywhere: python3 scripts/art_gen.py. The SVGs are the committed
sources; this script is how they were made and how to change them together.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from art_common import *  # noqa: E402,F403
import art_common as ac  # noqa: E402

SPRITES = {}
LISTS = {}


def sprite(key, w, h, body, pivot=(0.5, 0.5), viewbox=None, note=None):
    """Registers and writes assets/art/<key>.svg at w x h pixels.

    pivot is a fraction of the sprite from its bottom-left corner."""
    assert key not in SPRITES, key
    entry = {"w": w, "h": h, "pivot": [round(pivot[0], 4), round(pivot[1], 4)]}
    if note:
        entry["note"] = note
    SPRITES[key] = entry
    write(f"assets/art/{key}.svg", svg_doc(w, h, body, viewbox))


def crop_sprite(key, rect, body, pivot=(0.5, 0.5), note=None):
    """A sprite cut out of the full-screen svg coordinates."""
    x, y, w, h = rect
    sprite(key, w, h, body, pivot, viewbox=(x, y, w, h), note=note)


def lerp(a, b, t):
    return a + (b - a) * t


# --- customer ----------------------------------------------------------------

def draw_heads():
    names = []
    for tone in (0, 1):
        s = SKIN[tone]
        ex_l, ex_r = HEAD_C[0] - HEAD_RX, HEAD_C[0] + HEAD_RX
        body = ""
        for ex, sign in ((ex_l + 6, -1), (ex_r - 6, 1)):
            body += ellipse(ex, 832, 44, 64, s["base"])
            body += ellipse(ex + sign * 8, 836, 20, 36, s["shade"], stroke=None)
        body += path(head_path(), s["base"])
        # a soft highlight on the crown so the skull reads as round under thin hair
        body += ellipse(470, 600, 70, 40, WHITE, stroke=None, extra='opacity="0.18" transform="rotate(-20 470 600)"')
        key = f"customer/head{tone}"
        crop_sprite(key, HEAD_RECT, body)
        names.append(key)
    LISTS["otherfaces"] = names


def eye_sockets():
    out = ""
    for x in EYE_X:
        out += ellipse(x, EYE_Y, 52, 47, WHITE, sw=5)
    return out


def draw_faces():
    names = []
    for tone in (0, 1):
        s = SKIN[tone]
        for variant in (0, 1):
            fill, stroke = face_path(variant)
            body = path(fill, s["base"], stroke=None) + path(stroke, None)
            if variant == 0:
                for x in (372, 708):
                    body += ellipse(x, 930, 46, 30, s["blush"], stroke=None, extra='opacity="0.45"')
            else:
                dot = "#C89068" if tone == 0 else "#D9906A"
                for cx in (380, 700):
                    for dx, dy in ((-22, -6), (0, 8), (22, -4), (-10, 24), (14, 26)):
                        body += circle(cx + dx, 915 + dy, 5, dot, stroke=None)
                for x in (392, 688):
                    body += ellipse(x, 958, 34, 18, s["blush"], stroke=None, extra='opacity="0.35"')
            body += eye_sockets()
            # small chin shadow for depth
            body += path("M 500,1148 Q 540,1160 580,1148", stroke=s["shade"], sw=6, extra='opacity="0.6"')
            key = f"customer/face{tone}_{variant}"
            crop_sprite(key, FACE_RECT, body)
            names.append(key)
    LISTS["faces"] = names  # index b + 2 * tone


def draw_bodies():
    names = []
    for tone in (0, 1):
        s = SKIN[tone]
        for sex in (0, 1):
            body = path(body_path(sex), s["base"])
            # neck shadow under the chin
            nl, nr = (486, 594) if sex == 0 else (466, 614)
            body += path(f"M {nl + 3},1110 Q 540,1200 {nr - 3},1110 L {nr - 3},1060 L {nl + 3},1060 Z",
                         s["shade"], stroke=None)
            names.append(f"customer/body{tone}_{sex}")
            crop_sprite(f"customer/body{tone}_{sex}", BODY_RECT, body)
    # bodys is indexed by sex + 2 * tone
    LISTS["bodys"] = names


def draw_noses():
    for tone, list_name in ((0, "blackNoses"), (1, "yellowNoses")):
        s = SKIN[tone]
        names = []
        w, h = NOSE_SIZE
        cx, cy = NOSE_C
        rect_ = (cx - w / 2, cy - h / 2, w, h)
        # button nose
        b = ellipse(cx, cy + 16, 34, 26, s["shade"], stroke=s["deep"], sw=5)
        b += ellipse(cx - 10, cy + 8, 9, 6, WHITE, stroke=None, extra='opacity="0.55"')
        b += circle(cx - 12, cy + 26, 5, s["deep"], stroke=None) + circle(cx + 12, cy + 26, 5, s["deep"], stroke=None)
        crop_sprite(f"customer/nose{tone}_0", rect_, b)
        names.append(f"customer/nose{tone}_0")
        # line nose with a soft wing
        b = path(f"M {cx + 4},{cy - 40} Q {cx - 18},{cy + 4} {cx - 20},{cy + 18} "
                 f"Q {cx - 4},{cy + 38} {cx + 22},{cy + 24}", s["shade"], stroke=s["deep"], sw=6)
        b += path(f"M {cx - 28},{cy + 30} q 6,-8 12,-2", stroke=s["deep"], sw=4)
        crop_sprite(f"customer/nose{tone}_1", rect_, b)
        names.append(f"customer/nose{tone}_1")
        # small triangle nose
        b = path(f"M {cx},{cy - 30} Q {cx + 30},{cy + 20} {cx + 22},{cy + 26} "
                 f"Q {cx},{cy + 34} {cx - 22},{cy + 26} Q {cx - 30},{cy + 20} {cx},{cy - 30} Z",
                 s["shade"], stroke=s["deep"], sw=5)
        b += ellipse(cx + 6, cy + 6, 6, 10, WHITE, stroke=None, extra='opacity="0.5"')
        crop_sprite(f"customer/nose{tone}_2", rect_, b)
        names.append(f"customer/nose{tone}_2")
        LISTS[list_name] = names


def draw_eyes():
    irises = [("#3A2620", "#5B3B30"), ("#7A4A22", "#A86B34"), ("#2F6FC0", "#5B9BE8"), ("#2D8A5A", "#55B880")]
    names = []
    for i, (dark, light) in enumerate(irises):
        c = 32
        b = circle(c, c, 26, light, sw=4)
        b += circle(c, c + 2, 15, dark, stroke=None)
        b += circle(c - 8, c - 9, 7, WHITE, stroke=None) + circle(c + 8, c + 7, 3.5, WHITE, stroke=None)
        key = f"customer/eye{i}"
        sprite(key, *EYE_SIZE, b)
        names.append(key)
    LISTS["eyes"] = names
    b = path(sparkle_d(12, 12, 11), WHITE, stroke=None)
    sprite("customer/EyeShine", 24, 24, b,
           note="static highlight inside the eyelid parent; 'Eye' in the name keeps its sprite")


def brow_points(e, inner_x, outer_x, style):
    """Centre line of a left eyebrow (inner end on the right) for emotion e in [0, 1]."""
    lift = lerp(6, -12, e)                         # laughing brows sit higher
    inner_y = lerp(14, 52, e) + lift * 0.2         # crying: inner end raised high
    outer_y = lerp(64, 48, e) + lift
    arch = lerp(10, -22, e)                        # crying sags, laughing arches
    if style == "short":
        inner_x, outer_x = inner_x - 22, outer_x + 26
    mid_x = (inner_x + outer_x) / 2
    mid_y = (inner_y + outer_y) / 2 + arch
    return (outer_x, outer_y), (mid_x, mid_y), (inner_x, inner_y)


def draw_eyebrows():
    styles = [
        ("round", BROW, 17), ("thin", BROW, 9), ("bushy", BROW, 24),
        ("short", "#5C3A30", 20), ("angled", BROW, 13), ("outlined", "#6B4530", 16),
    ]
    w, h = BROW_SIZE
    for si, (style, col, th) in enumerate(styles):
        names = []
        n = 6
        for k in range(n):
            e = k / (n - 1)
            o, m, i = brow_points(e, w - 24, 24, style)
            if style == "angled":
                d = f"M {o[0]:.1f},{o[1]:.1f} L {m[0] + 14:.1f},{m[1] - 2:.1f} L {i[0]:.1f},{i[1]:.1f}"
            else:
                d = (f"M {o[0]:.1f},{o[1]:.1f} Q {2 * m[0] - (o[0] + i[0]) / 2:.1f},"
                     f"{2 * m[1] - (o[1] + i[1]) / 2:.1f} {i[0]:.1f},{i[1]:.1f}")
            if style == "outlined":
                b = path(d, stroke=OUT, sw=th + 8) + path(d, stroke=col, sw=th)
            elif style == "bushy":
                b = path(d, stroke=col, sw=th) + path(d, stroke="#6E4A3E", sw=6, extra='opacity="0.6"')
            else:
                b = path(d, stroke=col, sw=th)
            key = f"customer/eyebrow{si + 1}_{k}"
            sprite(key, w, h, b)
            names.append(key)
        LISTS[["eyebrowsOne", "eyebrowsTwo", "eyebrowsThree", "eyebrowsFour", "eyebrowsFive",
               "eyebrowsSix"][si]] = names


def draw_eyelids():
    x0, y0, w, h = LID_RECT
    cx, cy = EYE_X[0] - x0, EYE_Y - y0     # socket centre inside the sprite
    for si in range(2):
        names = []
        n = 6
        for k in range(n):
            e = k / (n - 1)
            b = ""
            # upper lid line: the outer corner (left) droops when sad
            outer_y = cy - lerp(18, 42, e)
            inner_y = cy - lerp(44, 40, e)
            top_y = cy - lerp(44, 62, e)
            d = f"M {cx - 56},{outer_y:.1f} Q {cx - 4},{top_y - 10:.1f} {cx + 54},{inner_y:.1f}"
            b += path(d, stroke=OUT, sw=9 if si == 0 else 12)
            if si == 0:
                for t, ang in ((0.0, 200), (0.12, 215), (0.26, 232)):
                    px = lerp(cx - 56, cx + 54, t)
                    py = (1 - t) ** 2 * outer_y + 2 * (1 - t) * t * (top_y - 10) + t * t * inner_y
                    a = math.radians(ang)
                    b += path(f"M {px:.1f},{py:.1f} l {22 * math.cos(a):.1f},{22 * math.sin(a):.1f}",
                              stroke=OUT, sw=6)
            if e >= 0.7:
                # raised cheeks under a happy eye
                depth = lerp(6, 22, (e - 0.7) / 0.3)
                b += path(f"M {cx - 40},{cy + 58:.1f} Q {cx},{cy + 58 - depth:.1f} {cx + 40},{cy + 58:.1f}",
                          stroke=OUT_SOFT, sw=6)
            if 0.45 <= e < 0.7 and si == 1:
                b += path(f"M {cx - 36},{cy + 54} Q {cx},{cy + 60} {cx + 36},{cy + 54}", stroke=OUT_SOFT, sw=5)
            if e < 0.3:
                # tears: a stream when crying, one drop when sad
                if k == 0:
                    b += path(f"M {cx - 34},{cy + 36} C {cx - 50},{cy + 80} {cx - 20},{cy + 110} {cx - 40},{cy + 150} "
                              f"L {cx - 16},{cy + 150} C {cx - 2},{cy + 110} {cx - 22},{cy + 80} {cx - 14},{cy + 40} Z",
                              TEAR, stroke="#4FA6E0", sw=4)
                    b += ellipse(cx + 28, cy + 56, 12, 16, TEAR, stroke="#4FA6E0", sw=4)
                else:
                    b += path(f"M {cx - 30},{cy + 44} q -14,24 0,32 q 14,-8 0,-32 Z", TEAR, stroke="#4FA6E0", sw=4)
            if e < 0.5:
                # worried fold above the lid
                b += path(f"M {cx - 20},{cy - 66 + e * 20:.1f} q 18,-8 36,-2", stroke=OUT_SOFT, sw=4,
                          extra='opacity="0.7"')
            if k == n - 1:
                b += path(sparkle_d(cx + 52, cy - 62, 14), YELLOW, stroke=OUT, sw=3)
            key = f"customer/eyelid{si + 1}_{k}"
            sprite(key, w, h, b)
            names.append(key)
        LISTS[["eyelidsOne", "eyelidsTwo"][si]] = names


def mouth_svg(e, style):
    w, h = MOUTH_SIZE
    cx, cy = w / 2, h / 2 - 6
    half = {"plain": 72, "lips": 66, "toothy": 86, "small": 52}[style]
    line = OUT if style != "lips" else "#C43C6C"
    lw = 8 if style != "lips" else 11
    b = ""
    if e < 0.1:
        # crying: wide open, wobbling downturned mouth
        d = (f"M {cx - half},{cy + 30} Q {cx - half * 0.6},{cy - 34} {cx},{cy - 30} "
             f"Q {cx + half * 0.6},{cy - 34} {cx + half},{cy + 30} "
             f"Q {cx + half * 0.5},{cy + 16} {cx},{cy + 24} Q {cx - half * 0.5},{cy + 16} {cx - half},{cy + 30} Z")
        b += path(d, MOUTH_IN, stroke=line, sw=lw)
        b += path(f"M {cx - half * 0.45},{cy + 18} Q {cx},{cy + 2} {cx + half * 0.45},{cy + 18} "
                  f"Q {cx},{cy + 26} {cx - half * 0.45},{cy + 18} Z", TONGUE, stroke=None)
    elif e < 0.35:
        d = f"M {cx - half},{cy + 22} Q {cx},{cy - 28} {cx + half},{cy + 22}"
        b += path(d, stroke=line, sw=lw)
    elif e < 0.6:
        d = f"M {cx - half * 0.9},{cy + 6} Q {cx - half * 0.3},{cy - 6} {cx},{cy + 2} T {cx + half * 0.9},{cy - 2}"
        b += path(d, stroke=line, sw=lw)
    elif e < 0.8:
        d = f"M {cx - half},{cy - 8} Q {cx},{cy + 44} {cx + half},{cy - 8}"
        if style == "small":
            d = (f"M {cx - half},{cy - 4} Q {cx - half / 2},{cy + 26} {cx},{cy + 2} "
                 f"Q {cx + half / 2},{cy + 26} {cx + half},{cy - 4}")
        b += path(d, stroke=line, sw=lw)
        for sx in (-1, 1):
            b += path(f"M {cx + sx * (half + 4)},{cy - 18} q {sx * 6},8 {sx * 2},18", stroke=line, sw=5)
    else:
        big = 1.0 if e >= 0.95 else 0.72
        depth = 70 * big
        d = (f"M {cx - half},{cy - 16} Q {cx},{cy - 26} {cx + half},{cy - 16} "
             f"Q {cx + half * 0.8},{cy + depth} {cx},{cy + depth} Q {cx - half * 0.8},{cy + depth} {cx - half},{cy - 16} Z")
        b += path(d, MOUTH_IN, stroke=None)
        b += path(f"M {cx - half * 0.55},{cy + depth * 0.78} Q {cx},{cy + depth * 0.35} {cx + half * 0.55},"
                  f"{cy + depth * 0.78} Q {cx},{cy + depth + 2} {cx - half * 0.55},{cy + depth * 0.78} Z",
                  TONGUE, stroke=None)
        if style in ("toothy", "plain", "lips"):
            b += path(f"M {cx - half * 0.88},{cy - 12} Q {cx},{cy - 20} {cx + half * 0.88},{cy - 12} "
                      f"L {cx + half * 0.8},{cy + 6} Q {cx},{cy} {cx - half * 0.8},{cy + 6} Z", WHITE, stroke=None)
        b += path(d, stroke=line, sw=lw)
    return b


def draw_mouths():
    mouth_sets = [("mouthOne", "plain", 6), ("mouthTwo", "lips", 5), ("mouthThree", "toothy", 6), ("mouthFour", "small", 5)]
    for si, (list_name, style, n) in enumerate(mouth_sets):
        names = []
        for k in range(n):
            key = f"customer/mouth{si + 1}_{k}"
            sprite(key, *MOUTH_SIZE, mouth_svg(k / (n - 1), style))
            names.append(key)
        LISTS[list_name] = names


def neckline(sex, depth, col, trim=None):
    nl, nr = (486, 594) if sex == 0 else (466, 614)
    return path(f"M {nl - 30},1228 Q 540,{1228 + depth} {nr + 30},1228", trim or col, stroke=OUT, sw=6)


def torso(sex, y_top=1232):
    if sex == 0:
        sl, sr, sy = 150, 930, 1280
    else:
        sl, sr, sy = 90, 990, 1270
    return (f"M {sl + 14},{sy + 40} C {sl + 70},{y_top - 20} {sr - 70},{y_top - 20} {sr - 14},{sy + 40} "
            f"C {sr + 24},{sy + 160} {sr + 34},1800 {sr + 44},1940 L {sl - 44},1940 "
            f"C {sl - 34},1800 {sl - 24},{sy + 160} {sl + 14},{sy + 40} Z")


def draw_clothes():
    woman, man = [], []
    # woman 0: pink top with a round neckline and a heart
    b = path(torso(0), PINK) + path("M 440,1226 Q 540,1330 640,1226", CREAM, sw=6)
    b += path(heart_d(720, 1520, 40), PINK_L, sw=5)
    woman.append(("customer/cloth_woman0", b))
    # woman 1: teal dress with a white collar
    b = path(torso(0), TEAL) + path("M 420,1232 Q 480,1330 540,1290 Q 600,1330 660,1232 Q 540,1262 420,1232 Z", WHITE, sw=6)
    for x in (520, 560):
        b += circle(x, 1440, 9, WHITE, sw=4)
    b += path("M 290,1700 Q 540,1740 790,1700", stroke=TEAL_D, sw=8)
    woman.append(("customer/cloth_woman1", b))
    # woman 2: yellow sweater with stripes
    b = path(torso(0), YELLOW)
    for y in (1460, 1600, 1740):
        b += path(f"M 150,{y} Q 540,{y + 30} 930,{y}", stroke=CORAL, sw=22) 
    b += path("M 450,1228 Q 540,1300 630,1228", YELLOW_D, sw=6)
    woman.append(("customer/cloth_woman2", b))
    # man 0: blue t-shirt with a star
    b = path(torso(1), BLUE) + path("M 430,1226 Q 540,1310 650,1226", BLUE_D, sw=6)
    b += poly(star_points(540, 1520, 70, 30), YELLOW, sw=6)
    man.append(("customer/cloth_man0", b))
    # man 1: white shirt with a red bow tie
    b = path(torso(1), "#F4F1FA") + poly([(470, 1230), (540, 1330), (610, 1230)], "#DCD6E8", sw=6)
    b += path("M 540,1330 L 540,1900", stroke=GREY, sw=5)
    for y in (1430, 1560, 1690):
        b += circle(556, y, 9, GREY_L, sw=4)
    b += poly([(540, 1300), (470, 1265), (470, 1340)], RED, sw=6) + poly([(540, 1300), (610, 1265), (610, 1340)], RED, sw=6)
    b += circle(540, 1300, 16, RED_D, sw=5)
    man.append(("customer/cloth_man1", b))
    # man 2: green hoodie with strings and a pocket
    b = path(torso(1), GREEN) + path("M 400,1238 Q 540,1380 680,1238 Q 540,1300 400,1238 Z", GREEN_D, sw=6)
    b += path("M 500,1290 L 490,1440 M 580,1290 L 590,1440", stroke=CREAM, sw=7)
    b += path("M 380,1640 L 700,1640 L 740,1820 L 340,1820 Z", GREEN_D, sw=6)
    man.append(("customer/cloth_man2", b))
    for key, b in woman + man:
        crop_sprite(key, CLOTH_RECT, b)
    LISTS["womanCloths"] = [k for k, _ in woman]
    LISTS["manCloths"] = [k for k, _ in man]


def main():
    draw_heads()
    draw_faces()
    draw_bodies()
    draw_noses()
    draw_eyes()
    draw_eyebrows()
    draw_eyelids()
    draw_mouths()
    draw_clothes()
    import art_ui
    for key, sl in art_ui.draw_all(sprite, LISTS).items():
        SPRITES[key]["slice"] = sl  # left, bottom, right, top borders kept when stretched
    import art_layout
    layout = art_layout.build(SPRITES)
    manifest = {
        "about": "Every sprite of assets/art: its PNG size in pixels (as shown on the 1080 x 1920 reference "
                 "screen unless a note says otherwise) and its pivot as a fraction of the sprite from the "
                 "bottom-left corner. 'lists' fills the game manager's catalogue, by field name.",
        "sprites": dict(sorted(SPRITES.items())),
        "lists": LISTS,
    }
    write("assets/art/manifest.json", json.dumps(manifest, indent=1) + "\n")
    write("assets/art/layout.json", json.dumps(layout, indent=1) + "\n")
    print(f"{len(SPRITES)} sprites")


if __name__ == "__main__":
    main()
