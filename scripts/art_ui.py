"""Play screen, HUD, win panel, clippers, shop, collection and VIP art."""

import math

from art_common import *  # noqa: F403

S = None  # the sprite() registrar of art_gen


def button(w, h, col, dark, r=None, sw=6):
    """A raised pill button: darker lip below, highlight on top, soft outline."""
    r = h / 2 - 3 if r is None else r
    b = rect(3, 3, w - 6, h - 6, r, dark, stroke=None)
    b += rect(3, 3, w - 6, h - 18, r, col, stroke=None)
    b += rect(r * 0.7, 12, w - 1.4 * r, (h - 18) * 0.26, (h - 18) * 0.13, WHITE, stroke=None, extra='opacity="0.35"')
    b += rect(3, 3, w - 6, h - 6, r, None, sw=sw)
    return b


def round_button(size, col, dark):
    c = size / 2
    b = circle(c, c + 3, c - 5, dark, stroke=None)
    b += circle(c, c - 3, c - 9, col, stroke=None)
    b += ellipse(c, c * 0.5, c * 0.5, c * 0.18, WHITE, stroke=None, extra='opacity="0.35"')
    b += circle(c, c, c - 4, None, sw=6)
    return b


# --- icons, drawn around (cx, cy) with a size unit u (about half the icon width) ---

def icon_bag(cx, cy, u):
    b = path(f"M {cx - u * 0.45},{cy - u * 0.35} Q {cx - u * 0.45},{cy - u} {cx},{cy - u} "
             f"Q {cx + u * 0.45},{cy - u} {cx + u * 0.45},{cy - u * 0.35}", stroke=OUT, sw=u * 0.14)
    b += path(f"M {cx - u * 0.8},{cy - u * 0.45} L {cx + u * 0.8},{cy - u * 0.45} L {cx + u * 0.68},{cy + u * 0.8} "
              f"L {cx - u * 0.68},{cy + u * 0.8} Z", YELLOW, sw=u * 0.12)
    b += path(heart_d(cx, cy + u * 0.2, u * 0.3), PINK, sw=u * 0.07)
    return b


def icon_heart(cx, cy, u, col=PINK, sw=None):
    return path(heart_d(cx, cy, u), col, sw=sw if sw is not None else u * 0.12) + \
        ellipse(cx - u * 0.45, cy - u * 0.35, u * 0.18, u * 0.12, WHITE, stroke=None, extra='opacity="0.6"')


def icon_gear(cx, cy, u):
    teeth = "".join(rect(cx - u * 0.2, cy - u, u * 0.4, u * 0.5, u * 0.1, GREY_L, sw=u * 0.1,
                         extra=f'transform="rotate({i * 45} {fmt(cx)} {fmt(cy)})"') for i in range(8))
    body = circle(cx, cy, u * 0.72, GREY_L, sw=u * 0.1)
    inner = "".join(rect(cx - u * 0.14, cy - u * 0.94, u * 0.28, u * 0.4, 0, GREY_L, stroke=None,
                         extra=f'transform="rotate({i * 45} {fmt(cx)} {fmt(cy)})"') for i in range(8))
    return teeth + body + inner + circle(cx, cy, u * 0.3, TEAL, sw=u * 0.1)


def icon_speaker(cx, cy, u, on):
    b = poly([(cx - u * 0.8, cy - u * 0.3), (cx - u * 0.4, cy - u * 0.3), (cx + u * 0.1, cy - u * 0.75),
              (cx + u * 0.1, cy + u * 0.75), (cx - u * 0.4, cy + u * 0.3), (cx - u * 0.8, cy + u * 0.3)],
             WHITE, sw=u * 0.12)
    if on:
        for r in (0.4, 0.75):
            b += path(f"M {cx + u * 0.3},{cy - u * r} A {u * r},{u * r} 0 0 1 {cx + u * 0.3},{cy + u * r}",
                      stroke=WHITE, sw=u * 0.13)
    else:
        b += path(f"M {cx + u * 0.35},{cy - u * 0.35} l {u * 0.55},{u * 0.7} m 0,{-u * 0.7} l {-u * 0.55},{u * 0.7}",
                  stroke=WHITE, sw=u * 0.15)
    return b


def icon_phone_buzz(cx, cy, u, on):
    b = rect(cx - u * 0.42, cy - u * 0.75, u * 0.84, u * 1.5, u * 0.16, WHITE, sw=u * 0.11)
    b += rect(cx - u * 0.26, cy - u * 0.55, u * 0.52, u * 0.95, u * 0.06, TEAL_L, stroke=None)
    if on:
        for sx in (-1, 1):
            x = cx + sx * u * 0.62
            b += path(f"M {x},{cy - u * 0.45} l {sx * u * 0.16},{u * 0.15} l {-sx * u * 0.16},{u * 0.15} "
                      f"l {sx * u * 0.16},{u * 0.15} l {-sx * u * 0.16},{u * 0.15}", stroke=WHITE, sw=u * 0.1)
    else:
        b += path(f"M {cx - u * 0.8},{cy + u * 0.8} L {cx + u * 0.8},{cy - u * 0.8}", stroke=WHITE, sw=u * 0.22)
        b += path(f"M {cx - u * 0.8},{cy + u * 0.8} L {cx + u * 0.8},{cy - u * 0.8}", stroke=RED, sw=u * 0.1)
    return b


def icon_gift(cx, cy, u):
    b = rect(cx - u * 0.75, cy - u * 0.2, u * 1.5, u * 0.95, u * 0.1, PINK, sw=u * 0.1)
    b += rect(cx - u * 0.88, cy - u * 0.5, u * 1.76, u * 0.38, u * 0.1, PINK_L, sw=u * 0.1)
    b += rect(cx - u * 0.15, cy - u * 0.5, u * 0.3, u * 1.25, 0, YELLOW, sw=u * 0.08)
    b += path(f"M {cx},{cy - u * 0.5} C {cx - u * 0.7},{cy - u * 1.1} {cx - u * 0.7},{cy - u * 0.4} {cx},{cy - u * 0.5} "
              f"C {cx + u * 0.7},{cy - u * 1.1} {cx + u * 0.7},{cy - u * 0.4} {cx},{cy - u * 0.5} Z", YELLOW, sw=u * 0.08)
    return b


def icon_play(cx, cy, u):
    b = rect(cx - u * 0.85, cy - u * 0.6, u * 1.7, u * 1.2, u * 0.22, WHITE, sw=u * 0.1)
    b += poly([(cx - u * 0.22, cy - u * 0.32), (cx + u * 0.4, cy), (cx - u * 0.22, cy + u * 0.32)], CORAL, sw=u * 0.08)
    return b


def icon_arrow(cx, cy, u):
    return poly([(cx - u * 0.8, cy - u * 0.28), (cx, cy - u * 0.28), (cx, cy - u * 0.75), (cx + u * 0.85, cy),
                 (cx, cy + u * 0.75), (cx, cy + u * 0.28), (cx - u * 0.8, cy + u * 0.28)], WHITE, sw=u * 0.12)


def icon_padlock(cx, cy, u, body=GREY_L):
    b = path(f"M {cx - u * 0.45},{cy - u * 0.1} L {cx - u * 0.45},{cy - u * 0.45} A {u * 0.45},{u * 0.45} 0 0 1 "
             f"{cx + u * 0.45},{cy - u * 0.45} L {cx + u * 0.45},{cy - u * 0.1}", stroke=OUT, sw=u * 0.3)
    b += path(f"M {cx - u * 0.45},{cy - u * 0.1} L {cx - u * 0.45},{cy - u * 0.45} A {u * 0.45},{u * 0.45} 0 0 1 "
              f"{cx + u * 0.45},{cy - u * 0.45} L {cx + u * 0.45},{cy - u * 0.1}", stroke=GREY, sw=u * 0.14)
    b += rect(cx - u * 0.75, cy - u * 0.15, u * 1.5, u * 1.05, u * 0.2, body, sw=u * 0.12)
    b += circle(cx, cy + u * 0.3, u * 0.14, OUT, stroke=None) + rect(cx - u * 0.06, cy + u * 0.3, u * 0.12, u * 0.3, u * 0.05, OUT, stroke=None)
    return b


def icon_question(cx, cy, u, col=WHITE):
    d = (f"M {cx - u * 0.45},{cy - u * 0.35} Q {cx - u * 0.45},{cy - u * 0.9} {cx},{cy - u * 0.9} "
         f"Q {cx + u * 0.5},{cy - u * 0.9} {cx + u * 0.5},{cy - u * 0.45} Q {cx + u * 0.5},{cy - u * 0.1} {cx},{cy + u * 0.05} "
         f"L {cx},{cy + u * 0.3}")
    return (path(d, stroke=OUT, sw=u * 0.42) + path(d, stroke=col, sw=u * 0.24) +
            circle(cx, cy + u * 0.72, u * 0.2, col, sw=u * 0.09))


def icon_star(cx, cy, u, col=YELLOW, sw=None):
    return poly(star_points(cx, cy, u, u * 0.48), col, sw=sw if sw is not None else u * 0.12)


def icon_crown(cx, cy, u, col=GOLD):
    pts = [(cx - u, cy + u * 0.55), (cx - u, cy - u * 0.35), (cx - u * 0.5, cy + u * 0.05), (cx, cy - u * 0.7),
           (cx + u * 0.5, cy + u * 0.05), (cx + u, cy - u * 0.35), (cx + u, cy + u * 0.55)]
    b = poly(pts, col, sw=u * 0.1)
    b += rect(cx - u, cy + u * 0.4, u * 2, u * 0.3, u * 0.08, GOLD_D, sw=u * 0.08)
    for x, c in ((cx - u * 0.5, PINK), (cx, TEAL), (cx + u * 0.5, PINK)):
        b += circle(x, cy + u * 0.55, u * 0.09, c, stroke=None)
    for x, y in ((cx - u, cy - u * 0.35), (cx, cy - u * 0.7), (cx + u, cy - u * 0.35)):
        b += circle(x, y, u * 0.12, GOLD_L, sw=u * 0.06)
    return b


def icon_coin(cx, cy, u):
    b = circle(cx, cy + u * 0.08, u, GOLD_D, sw=u * 0.1)
    b += circle(cx, cy - u * 0.04, u * 0.9, GOLD, stroke=None)
    b += circle(cx, cy - u * 0.04, u * 0.62, None, stroke=GOLD_D, sw=u * 0.1)
    b += poly(star_points(cx, cy - u * 0.04, u * 0.38, u * 0.18), GOLD_L, stroke=GOLD_D, sw=u * 0.05)
    b += path(f"M {cx - u * 0.6},{cy - u * 0.5} A {u * 0.8},{u * 0.8} 0 0 1 {cx - u * 0.1},{cy - u * 0.86}",
              stroke=WHITE, sw=u * 0.1, extra='opacity="0.7"')
    b += circle(cx, cy + u * 0.08, u, None, sw=u * 0.1)
    return b


def icon_camera(cx, cy, u):
    b = rect(cx - u * 0.9, cy - u * 0.5, u * 1.8, u * 1.2, u * 0.2, GREY_L, sw=u * 0.1)
    b += rect(cx - u * 0.35, cy - u * 0.72, u * 0.7, u * 0.3, u * 0.1, GREY, sw=u * 0.08)
    b += circle(cx, cy + u * 0.1, u * 0.42, TEAL, sw=u * 0.1) + circle(cx - u * 0.12, cy - u * 0.02, u * 0.1, WHITE, stroke=None)
    return b


# --- play screen -------------------------------------------------------------

def draw_play():
    # salon wall with soft stripes, a mirror arch behind the customer, a floor band
    b = rect(0, 0, W, H, 0, "#FCE4EC", stroke=None)
    for x in range(-40, W + 80, 120):
        b += rect(x, 0, 56, H, 0, "#F8D8E4", stroke=None)
    b += path("M 90,1380 L 90,760 A 450,450 0 0 1 990,760 L 990,1380 Z", "#FFF3F7", sw=10)
    b += path("M 130,1380 L 130,770 A 410,410 0 0 1 950,770 L 950,1380 Z", "#D9F1F0", stroke=TEAL_L, sw=8)
    b += path("M 230,520 Q 300,400 420,350", stroke=WHITE, sw=22, extra='opacity="0.6"')
    b += path("M 220,620 Q 230,580 245,555", stroke=WHITE, sw=22, extra='opacity="0.6"')
    b += rect(0, 1380, W, 540, 0, "#FFE0C2", stroke=None)
    for x in range(0, W, 135):
        b += path(f"M {x},1380 L {x - 60},1920", stroke="#F6CFAA", sw=6)
    b += rect(-10, 1370, W + 20, 24, 0, "#F3B9C9", sw=6)
    S("play/background", W, H, b)

    # start-up screen: sunburst, big scissors and comb; the title is an engine label
    # (layout.json play.splash.text), since SVG text depends on the fonts of the
    # machine that renders it
    b = rect(0, 0, W, H, 0, TEAL, stroke=None)
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 11)
        cx, cy, r = 540, 820, 1600
        b += poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))],
                  "#3FD3CE", stroke=None)
    b += circle(540, 820, 330, CREAM, sw=10) + circle(540, 820, 290, PINK_L, stroke=None)
    # scissors
    b += group(
        ellipse(-70, 150, 62, 78, PINK, sw=10) + ellipse(-70, 150, 30, 40, PINK_L, sw=8) +
        ellipse(70, 150, 62, 78, PINK, sw=10) + ellipse(70, 150, 30, 40, PINK_L, sw=8) +
        path("M -40,80 L 30,-230 L 55,-220 L 10,85 Z", GREY_L, sw=10) +
        path("M 40,80 L -30,-230 L -55,-220 L -10,85 Z", WHITE, sw=10) + circle(0, 40, 18, YELLOW, sw=8),
        "translate(540,800) rotate(-18)")
    # comb
    teeth = "".join(rect(-150 + i * 30, 0, 16, 90, 6, YELLOW_L, sw=6) for i in range(11))
    b += group(teeth + rect(-170, -60, 340, 80, 30, YELLOW, sw=10), "translate(700,1070) rotate(24)")
    for x, y, r in ((200, 520, 40), (880, 480, 30), (170, 1160, 26), (900, 1200, 44), (760, 380, 20)):
        b += path(sparkle_d(x, y, r), WHITE, stroke=None)
    S("play/splash", W, H, b, note="start-up screen; the title is the engine label at play.splash.text")
    # the start-up wait as a bar that fills, with small scissors snipping along its end
    S("play/splash_track", 520, 48, rect(4, 4, 512, 40, 20, "#1E8F8C", sw=6), note="filled over the wait")
    S("play/splash_fill", 520, 48, rect(4, 4, 512, 40, 20, PINK, stroke=None) +
      rect(24, 10, 472, 10, 5, WHITE, stroke=None, extra='opacity="0.45"') + rect(4, 4, 512, 40, 20, None, sw=6),
      note="a horizontal fill over the track")
    snip = (ellipse(-22, 30, 16, 20, PINK, sw=5) + ellipse(22, 30, 16, 20, PINK, sw=5) +
            path("M -10,14 L 12,-44 L 18,-41 L 2,16 Z", WHITE, sw=5) +
            path("M 10,14 L -12,-44 L -18,-41 L -2,16 Z", GREY_L, sw=5) + circle(0, 6, 6, YELLOW, sw=4))
    S("play/splash_snip", 90, 110, group(snip, "translate(45,58)"), note="rides the bar's end while it fills")

    # satisfaction meter: frame with a dark track; the bar is stretched by width
    b = rect(6, 8, 708, 134, 67, CREAM, sw=8) + rect(56, 23, 608, 104, 52, "#6B5570", stroke=None)
    b += rect(56, 23, 608, 30, 15, "#5A465F", stroke=None)
    S("play/meter_frame", 720, 150, b)
    b = rect(4, 4, 827, 132, 50, PINK, stroke=None) + rect(4, 96, 827, 40, 20, PINK_D, stroke=None, extra='opacity="0.6"')
    b += rect(40, 22, 755, 28, 14, WHITE, stroke=None, extra='opacity="0.45"')
    S("play/meter_bar", 835, 140, b, pivot=(0, 0.5), note="stretched in x by the meter value; slice keeps the ends")
    SLICES["play/meter_bar"] = [60, 0, 60, 0]
    b = circle(60, 60, 52, "#9FC4FF", sw=6) + path("M 34,44 Q 44,36 54,44 M 66,44 Q 76,36 86,44", stroke=OUT, sw=6)
    b += path("M 36,88 Q 60,64 84,88", stroke=OUT, sw=7) + path("M 36,56 q -8,16 0,22 q 8,-6 0,-22 Z", TEAR, sw=3)
    S("play/meter_icon_sad", 120, 120, b)
    b = circle(60, 60, 52, YELLOW, sw=6) + path("M 34,48 Q 44,36 54,48 M 66,48 Q 76,36 86,48", stroke=OUT, sw=6)
    b += path("M 30,66 Q 60,104 90,66 Z", MOUTH_IN, sw=6) + ellipse(30, 70, 9, 6, PINK, stroke=None, extra='opacity="0.6"')
    b += ellipse(90, 70, 9, 6, PINK, stroke=None, extra='opacity="0.6"')
    S("play/meter_icon_happy", 120, 120, b)

    # level row: child 0 track, three small dots, one big dot; the label ribbon
    S("play/level_track", 520, 44, rect(4, 6, 512, 32, 16, "#F3C1D1", sw=6))
    S("play/dot_small_off", 64, 64, circle(32, 32, 26, GREY_L, sw=6) + circle(32, 32, 10, GREY, stroke=None))
    S("play/dot_small_on", 64, 64, circle(32, 32, 26, PINK, sw=6) + path(heart_d(32, 33, 13), WHITE, stroke=None))
    b = circle(56, 56, 48, GREY_L, sw=7) + icon_crown(56, 60, 28, GREY)
    S("play/dot_big_off", 112, 112, b)
    b = circle(56, 56, 48, PURPLE, sw=7) + icon_crown(56, 60, 30)
    S("play/dot_big_on", 112, 112, b)
    b = poly([(8, 30), (80, 30), (80, 86), (8, 86), (34, 58)], PINK_D, sw=6)
    b += poly([(432, 30), (360, 30), (360, 86), (432, 86), (406, 58)], PINK_D, sw=6)
    b += rect(44, 6, 352, 70, 22, PINK, sw=6) + rect(64, 16, 312, 14, 7, WHITE, stroke=None, extra='opacity="0.35"')
    S("play/level_label", 440, 90, b, note="ribbon behind the level label text")

    # clipper touch-pad indicator and its dot
    b = circle(150, 150, 140, WHITE, stroke=OUT, sw=6, extra='fill-opacity="0.35" stroke-opacity="0.7"')
    b += circle(150, 150, 96, None, stroke=WHITE, sw=5, extra='stroke-dasharray="14 14" opacity="0.9"')
    for a in range(4):
        ang = math.radians(a * 90)
        x, y = 150 + 120 * math.cos(ang), 150 + 120 * math.sin(ang)
        pts = [(x + 12 * math.cos(ang), y + 12 * math.sin(ang)),
               (x - 10 * math.cos(ang) + 12 * math.sin(ang), y - 10 * math.sin(ang) - 12 * math.cos(ang)),
               (x - 10 * math.cos(ang) - 12 * math.sin(ang), y - 10 * math.sin(ang) + 12 * math.cos(ang))]
        b += poly(pts, WHITE, sw=3)
    S("play/touchpad", 300, 300, b)
    b = circle(42, 42, 34, TEAL, sw=6) + circle(32, 30, 10, WHITE, stroke=None, extra='opacity="0.6"')
    S("play/touchpad_dot", 84, 84, b)

    # the tutorial hint's finger: an index finger pointing up from a loose fist,
    # its pivot at the fingertip
    hand = "#FFDDBF"
    b = "".join(rect(x, 70, 24, 40, 12, hand, sw=5) for x in (44, 64, 84))
    b += rect(12, 84, 96, 78, 28, hand, sw=6)
    b += rect(38, 114, 58, 26, 13, hand, sw=5)
    b += rect(14, 4, 32, 110, 16, hand, sw=6)
    b += rect(22, 12, 10, 26, 5, WHITE, stroke=None, extra='opacity="0.55"')
    S("play/hint_finger", 120, 170, b, pivot=(0.25, 0.965), note="tutorial hint: drawn with its fingertip at the pivot")

    # the empty place before the first customer: a little hanging sign, text from the engine
    b = path("M 70,80 L 200,16 L 330,80", stroke=OUT, sw=6)
    b += circle(200, 16, 12, GOLD, sw=5)
    b += rect(14, 70, 372, 150, 34, PINK_D, stroke=None)
    b += rect(14, 64, 372, 144, 34, CREAM, stroke=None)
    b += rect(34, 82, 332, 110, 22, None, stroke=PINK_L, sw=5, extra='stroke-dasharray="16 12"')
    b += rect(14, 64, 372, 156, 34, None, sw=7)
    S("play/welcome_sign", 400, 230, b, note="the placeholder customer: nobody in the chair yet")

    # loss message: a dark banner with folded red tails and a white rim, so the engine's white lettering reads
    # over any shirt
    b = ""
    for x0, sx in ((0, 1), (900, -1)):
        b += poly([(x0, 70), (x0 + sx * 120, 70), (x0 + sx * 120, 230), (x0, 230), (x0 + sx * 40, 150)],
                  RED, sw=8)
    b += rect(70, 30, 760, 196, 40, "#24142B", stroke=None)
    b += rect(70, 24, 760, 186, 40, "#3D2645", stroke=None)
    b += rect(110, 40, 680, 26, 13, WHITE, stroke=None, extra='opacity="0.18"')
    b += rect(70, 24, 760, 196, 40, None, sw=8)
    b += rect(84, 38, 732, 168, 30, None, stroke=WHITE, sw=5)
    S("play/lose_panel", 1040, 289, b, viewbox=(0, 0, 900, 250), note="behind the loss text")

    # hair dots (white so that colour tints them), markers and the hair-bit particle
    b = circle(20, 20, 16, WHITE, stroke="#9A93A6", sw=3) + circle(15, 14, 5, WHITE, stroke=None)
    b += path("M 9,26 Q 20,34 31,26", stroke="#D6D1DE", sw=3)
    S("hair/dot_true", 40, 40, b, note="tinted by the true-hair colour")
    b = circle(20, 20, 16, "#EDEBF1", stroke="#9A93A6", sw=3) + circle(20, 20, 7, "#D4CFDC", stroke=None)
    S("hair/dot_false", 40, 40, b, note="tinted by the false-hair colour")
    S("hair/marker_true", 60, 60, icon_heart(30, 31, 24, PINK, sw=4), note="shown at 30 x 30 while flying")
    b = circle(30, 30, 24, RED, sw=4) + path("M 20,20 L 40,40 M 40,20 L 20,40", stroke=WHITE, sw=7)
    S("hair/marker_false", 60, 60, b, note="shown at 30 x 30 while flying")
    S("hair/hair_bit", 28, 28, path("M 5,22 Q 10,6 23,5", stroke=WHITE, sw=5) + path("M 8,24 Q 16,16 24,14", stroke="#E4E0EA", sw=3),
      note="particle, tinted by the start colour")


# --- HUD -----------------------------------------------------------------------

def draw_hud():
    S("hud/btn_shop", 150, 150, round_button(150, YELLOW_L, YELLOW_D) + icon_bag(75, 78, 44))
    b = round_button(150, PINK_L, PINK_D) + path(heart_d(75, 76, 44), WHITE, sw=6)
    S("hud/btn_collection", 150, 150, b, note="the love fill lies over its heart")
    S("hud/love_fill", 96, 88, path(heart_d(48, 46, 42), PINK, stroke=None),
      note="filled image (fill amount = love percent), centred on the collection button's heart")
    S("hud/btn_settings", 150, 150, round_button(150, TEAL_L, TEAL_D) + icon_gear(75, 72, 42))
    for on in (True, False):
        col, dark = (BLUE, BLUE_D) if on else (GREY, GREY_D)
        S(f"hud/sound_{'on' if on else 'off'}", 120, 120, round_button(120, col, dark) + icon_speaker(60, 58, 34, on))
        col, dark = (PURPLE, PURPLE_D) if on else (GREY, GREY_D)
        S(f"hud/vibration_{'on' if on else 'off'}", 120, 120, round_button(120, col, dark) + icon_phone_buzz(60, 58, 34, on))
    b = rect(40, 18, 272, 76, 38, "#6B5570", sw=6) + rect(70, 26, 220, 14, 7, WHITE, stroke=None, extra='opacity="0.2"')
    S("hud/gold_panel", 320, 110, b, note="the coin icon sits at its left end, the count on the dark plate")
    S("hud/coin", 90, 90, icon_coin(45, 43, 38))
    # the collectible coin: a big coin on a white badge ringed in gold, so it reads on any hair or shirt
    # at the screen's edge; the same 130 x 130 as before, so what the finger must touch is unchanged
    b = circle(65, 65, 61, WHITE, stroke=OUT, sw=4) + circle(65, 65, 55, None, stroke=GOLD, sw=7)
    b += icon_coin(65, 63, 44)
    for x, y, r in ((18, 20, 15), (114, 26, 12), (112, 110, 15)):
        b += path(sparkle_d(x, y, r), GOLD_L, stroke=OUT, sw=2.5)
    S("hud/coin_pulse", 130, 130, b, note="the collectible coin on the play area")
    b = icon_coin(320, 320, 240)
    for i in range(8):
        a = math.radians(i * 45 + 22)
        b += path(sparkle_d(320 + 290 * math.cos(a), 320 + 290 * math.sin(a), 26), GOLD_L, stroke=None)
    S("hud/coin_collected", 640, 640, b, note="shown at local scale 0.1 once collected, so it reads as 64 px")


# --- win panel -----------------------------------------------------------------

def draw_win():
    b = rect(10, 60, 880, 1430, 70, CREAM, sw=10) + rect(40, 90, 820, 1370, 48, None, stroke=PINK_L, sw=6,
                                                             extra='stroke-dasharray="24 18"')
    for x, y in ((70, 120), (830, 120), (70, 1430), (830, 1430)):
        b += path(heart_d(x, y, 14), PINK_L, stroke=None)
    S("win/panel_body", 900, 1500, b, note="card behind photo, stars and buttons")
    b = rect(8, 8, 664, 704, 20, WHITE, sw=8) + rect(40, 40, 600, 600, 6, None, sw=5)
    b += rect(240, -4, 200, 56, 10, "#FFE27A", stroke=None, extra='opacity="0.85" transform="rotate(-4 340 24)"')
    S("win/photo_frame", 680, 720, b, note="the photo (600 x 600) shows inside the window at (40, 40) from the top-left")
    b = rect(30, 10, 280, 90, 45, "#6B5570", sw=6) + icon_star(58, 55, 50)
    S("win/star_counter", 320, 110, b, note="star icon at the left, the counter on the plate")
    S("win/heart", 100, 92, icon_heart(50, 48, 44, PINK, sw=5), note="cloned for each flying heart")
    b = path(heart_d(75, 72, 60), PINK_L, stroke=OUT, sw=7, extra='fill-opacity="0.6"')
    b += path(heart_d(75, 72, 40), None, stroke=WHITE, sw=6, extra='stroke-dasharray="10 10"')
    S("win/heart_target", 150, 140, b)
    S("win/btn_free_skin", 420, 140, button(420, 140, GREEN, GREEN_D) + icon_gift(78, 64, 42))
    S("win/btn_watch_ad", 420, 140, button(420, 140, CORAL, CORAL_D) + icon_play(78, 62, 40))
    S("win/btn_next", 420, 140, button(420, 140, BLUE, BLUE_D) + icon_arrow(350, 62, 34))
    b = ""
    for i in range(12):
        a = math.radians(i * 30)
        b += circle(130 + 104 * math.cos(a), 130 + 104 * math.sin(a), 22, YELLOW, sw=5)
    b += circle(130, 130, 108, YELLOW, stroke=None) + circle(130, 130, 92, WHITE, sw=6)
    S("win/skin_icon_frame", 260, 260, b, note="child 1 shows the offered clipper icon at its centre")
    # The granted plate: a bright gold pill over the spent offer row (its round left end covers the offer's
    # frame), the clipper on a white disc at its left with a green tick, dark text on the gold at its right
    # (the text is the engine's).
    b = rect(6, 16, 808, 258, 129, GOLD_D, stroke=None)
    b += rect(6, 6, 808, 250, 125, YELLOW, stroke=None)
    b += rect(150, 24, 560, 36, 18, WHITE, stroke=None, extra='opacity="0.4"')
    b += rect(6, 6, 808, 262, 131, None, sw=8)
    b += circle(170, 137, 104, WHITE, sw=7)
    b += circle(252, 62, 36, GREEN, sw=6) + path("M 235,62 L 248,76 L 271,50", stroke=WHITE, sw=9)
    S("win/get_skin_panel", 820, 280, b, note="child 1 shows the granted clipper icon on the disc")
    S("win/mask", 64, 64, rect(0, 0, 64, 64, 0, "#3A2540", stroke=None, extra='opacity="0.6"'),
      note="stretched over the whole screen")
    b = poly([(20, 40), (130, 40), (100, 95), (130, 150), (20, 150)], PINK_D, sw=7)
    b += poly([(680, 40), (570, 40), (600, 95), (570, 150), (680, 150)], PINK_D, sw=7)
    b += path("M 90,20 Q 350,-10 610,20 L 610,125 Q 350,95 90,125 Z", PINK, sw=8)
    b += icon_star(150, 70, 26, YELLOW, sw=4) + icon_star(550, 70, 26, YELLOW, sw=4)
    S("win/ribbon", 700, 160, b, note="decorative header of the win card; title text from the engine")


# --- clippers --------------------------------------------------------------------

CLIPPERS = [
    # (body, dark, blade, decoration, extra colour)  0 plain starter, 1-7 common, 8-15 epic
    (GREY_L, GREY, "#D8D4DE", None, None),
    (PINK, PINK_D, GREY_L, "stripe", WHITE),
    (TEAL, TEAL_D, GREY_L, "dots", WHITE),
    (YELLOW, YELLOW_D, GREY_L, "stripe", CORAL),
    (PURPLE, PURPLE_D, GREY_L, "dots", PURPLE_L),
    (GREEN, GREEN_D, GREY_L, "leaf", GREEN_L),
    (BLUE, BLUE_D, GREY_L, "stars", WHITE),
    (CORAL, CORAL_D, GREY_L, "hearts", "#FFE0D6"),
    (GOLD, GOLD_D, GOLD_L, "gem", TEAL),
    ("rainbow", PURPLE_D, GOLD_L, "rainbow", None),
    (NAVY, "#1B1A40", GOLD_L, "galaxy", None),
    (RED, RED_D, GOLD_L, "flame", YELLOW),
    ("#BFEAFF", "#7CC4EA", WHITE, "ice", WHITE),
    (WHITE, PINK_D, GOLD_L, "candy", PINK),
    (YELLOW_L, YELLOW_D, GOLD_L, "spots", "#8A5A2B"),
    (PURPLE_D, "#4A2F99", GOLD, "royal", GOLD),
]


def clipper_body(look, idx):
    body, dark, blade, deco, extra = look
    fill = "url(#rb%d)" % idx if body == "rainbow" else body
    d = ""
    if body == "rainbow":
        stops = "".join(f'<stop offset="{i / 5:.2f}" stop-color="{c}"/>'
                        for i, c in enumerate([RED, CORAL, YELLOW, GREEN, BLUE, PURPLE]))
        d += f'<defs><linearGradient id="rb{idx}" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient></defs>'
    shape = "M 22,78 Q 20,60 40,58 L 110,58 Q 130,60 128,78 L 118,250 Q 116,272 94,272 L 56,272 Q 34,272 32,250 Z"
    # comb teeth and blade at the top (the cutting end)
    for i in range(7):
        d += rect(24 + i * 15, 6, 10, 34, 4, blade, sw=4)
    d += rect(18, 30, 114, 34, 12, blade, sw=5)
    d += path(shape, fill, sw=6)
    clip = f'<clipPath id="cb{idx}"><path d="{shape}"/></clipPath>'
    deco_svg = ""
    if deco == "stripe":
        for y in (120, 170, 220):
            deco_svg += rect(0, y, 150, 16, 0, extra, stroke=None)
    elif deco == "dots":
        for x, y in ((50, 110), (100, 135), (60, 175), (105, 205), (55, 240)):
            deco_svg += circle(x, y, 10, extra, stroke=None)
    elif deco == "leaf":
        deco_svg += path("M 75,110 Q 120,150 75,230 Q 30,150 75,110 Z", extra, stroke=GREEN_D, sw=4)
        deco_svg += path("M 75,125 L 75,220", stroke=GREEN_D, sw=4)
    elif deco == "stars":
        for x, y, r in ((52, 120, 14), (100, 160, 18), (60, 215, 12)):
            deco_svg += poly(star_points(x, y, r, r * 0.45), extra, stroke=None)
    elif deco == "hearts":
        for x, y, r in ((55, 125, 14), (98, 175, 18), (58, 228, 12)):
            deco_svg += path(heart_d(x, y, r), extra, stroke=None)
    elif deco == "gem":
        deco_svg += poly([(75, 118), (104, 150), (75, 196), (46, 150)], extra, stroke=OUT, sw=4)
        deco_svg += poly([(75, 118), (88, 150), (75, 196), (62, 150)], "#8FF0EC", stroke=None)
        deco_svg += rect(0, 226, 150, 10, 0, GOLD_L, stroke=None)
    elif deco == "galaxy":
        deco_svg += ellipse(75, 170, 60, 24, PURPLE, stroke=None, extra='opacity="0.7" transform="rotate(-25 75 170)"')
        for x, y, r in ((50, 110, 7), (100, 130, 5), (90, 200, 8), (55, 235, 5), (70, 165, 10)):
            deco_svg += path(sparkle_d(x, y, r * 1.6), WHITE, stroke=None)
    elif deco == "flame":
        deco_svg += path("M 40,272 Q 30,200 60,160 Q 62,200 78,205 Q 70,150 100,110 Q 100,170 120,200 L 120,272 Z",
                         CORAL, stroke=None)
        deco_svg += path("M 58,272 Q 54,230 72,210 Q 76,235 90,236 Q 90,205 104,190 Q 112,240 108,272 Z", extra, stroke=None)
    elif deco == "ice":
        for pts in ([(30, 90), (75, 130), (40, 180)], [(120, 100), (80, 170), (125, 230)], [(40, 200), (90, 250), (30, 272)]):
            deco_svg += poly(pts, extra, stroke=None, extra='opacity="0.7"')
    elif deco == "candy":
        for k in range(-3, 6):
            deco_svg += poly([(k * 40, 60), (k * 40 + 20, 60), (k * 40 + 140, 280), (k * 40 + 120, 280)], extra, stroke=None)
    elif deco == "spots":
        for x, y in ((45, 105), (95, 125), (70, 165), (40, 205), (105, 215), (75, 250)):
            deco_svg += ellipse(x, y, 12, 9, None, stroke=extra, sw=5)
    elif deco == "royal":
        deco_svg += icon_crown(75, 150, 32)
        deco_svg += rect(0, 212, 150, 12, 0, GOLD, stroke=None)
        for x in (50, 75, 100):
            deco_svg += circle(x, 245, 6, PINK, stroke=None)
    if deco_svg:
        d += clip + f'<g clip-path="url(#cb{idx})">{deco_svg}</g>'
    d += path("M 36,80 Q 34,180 44,252", stroke=WHITE, sw=10, extra='opacity="0.35"')
    d += rect(58, 92, 34, 54, 17, dark, sw=4) + circle(75, 108, 9, WHITE, stroke=None, extra='opacity="0.8"')
    d += path(shape, None, sw=6)
    if idx >= 8:
        d += path(sparkle_d(128, 56, 16), WHITE, stroke=OUT, sw=3)
    return d


def draw_clippers():
    for i, look in enumerate(CLIPPERS):
        S(f"clipper/clipper{i}", 150, 280, clipper_body(look, i), pivot=(0.5, 0.9),
          note="the comb end is up; the pivot sits on the blade")
        inner = group(clipper_body(look, i + 100), "translate(80,84) rotate(32) scale(0.5) translate(-75,-150)")
        bg = ""
        if i >= 8:
            bg = circle(80, 80, 70, GOLD_L, stroke=None, extra='opacity="0.8"')
            for k in range(8):
                a = math.radians(k * 45)
                bg += poly([(80 + 56 * math.cos(a - 0.2), 80 + 56 * math.sin(a - 0.2)),
                            (80 + 78 * math.cos(a), 80 + 78 * math.sin(a)),
                            (80 + 56 * math.cos(a + 0.2), 80 + 56 * math.sin(a + 0.2))], GOLD_L, stroke=None)
        S(f"shop/icon{i}", 160, 160, bg + inner, note="shop icon (mouseIcon), laid out at 100 x 100 in the shop")
        # locked: the same clipper in the dark (its own pattern just showing), a small padlock on its corner
        dark_inner = group(clipper_body(look, i + 200), "translate(80,84) rotate(32) scale(0.5) translate(-75,-150)")
        sil = ('<defs><filter id="sil" x="-10%" y="-10%" width="120%" height="120%" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
               'values="0.25 0 0 0 0.05 0 0.22 0 0 0.03 0 0 0.28 0 0.07 0 0 0 1 0"/></filter></defs>'
               f'<g filter="url(#sil)">{dark_inner}</g>')
        sil += circle(122, 126, 28, WHITE, sw=5) + icon_padlock(122, 128, 22)
        S(f"shop/icon{i}_locked", 160, 160, sil, note="what a locked entry shows until it is unlocked")


# --- shop ------------------------------------------------------------------------

def draw_shop():
    # wide enough to hide the HUD buttons behind it, its page area just the grid's size
    b = rect(10, 80, 1040, 1200, 60, CREAM, sw=10) + rect(50, 270, 960, 660, 36, "#F6E6EE", stroke=None)
    b += path("M 230,80 L 830,80 L 790,10 L 270,10 Z", PINK, sw=8)
    S("shop/panel", 1060, 1290, b, note="page area: the lighter inset, 960 x 660, 270 px below the top edge")
    S("shop/tab_off", 300, 110, rect(6, 6, 288, 98, 30, GREY_L, sw=6))
    S("shop/tab_on", 300, 110, button(300, 110, PINK, PINK_D, r=30), note="white lettering on it")
    S("shop/tab_icon_common", 64, 64, icon_star(32, 34, 26, YELLOW, sw=4))
    S("shop/tab_icon_epic", 64, 64, icon_crown(32, 36, 26))
    S("shop/btn_buy", 440, 140, button(440, 140, YELLOW, YELLOW_D) + icon_play(80, 62, 40),
      note="image child 0 of the buy button; its text label (child 1) is dark, so the button is gold")
    b = round_button(110, RED, RED_D) + path("M 38,36 L 72,70 M 72,36 L 38,70", stroke=WHITE, sw=12)
    S("common/btn_close", 110, 110, b)
    # cells: the icon in the middle, nothing below it
    b = rect(8, 8, 156, 200, 30, WHITE, sw=6) + ellipse(86, 102, 58, 58, "#F3EEF7", stroke=None)
    S("shop/entry_bg", 172, 216, b + rect(8, 8, 156, 200, 30, None, sw=6))
    b = rect(8, 8, 156, 200, 30, "#FFF4D0", stroke=None) + ellipse(86, 102, 62, 62, GOLD_L, stroke=None)
    S("shop/entry_bg_epic", 172, 216, b + rect(8, 8, 156, 200, 30, None, stroke=GOLD_D, sw=7))
    S("shop/entry_locked", 100, 100, icon_padlock(50, 54, 40),
      note="a padlock, for a clipper without a locked picture of its own")
    b = rect(8, 8, 184, 228, 36, None, stroke=YELLOW, sw=16) + rect(8, 8, 184, 228, 36, None, stroke=WHITE, sw=5)
    for x, y, r in ((16, 18, 20), (186, 26, 16), (178, 226, 20), (22, 222, 12)):
        b += path(sparkle_d(x, y, r), WHITE, stroke=OUT, sw=3)
    S("shop/highlight", 200, 244, b, note="marks the entry whose toggle is on")
    S("shop/entry_check", 64, 64, circle(32, 32, 26, GREEN, sw=5) + path("M 20,33 L 29,42 L 45,24", stroke=WHITE, sw=7))
    S("shop/page_dot_off", 32, 32, circle(16, 16, 11, GREY, sw=4))
    S("shop/page_dot_on", 32, 32, circle(16, 16, 12, PINK, sw=4))


# --- collection --------------------------------------------------------------------

def draw_collection():
    b = rect(0, 0, W, H, 0, "#FDEAF1", stroke=None)
    for y in range(0, H, 160):
        for x in range(40 + (y // 160 % 2) * 80, W, 160):
            b += path(heart_d(x, y + 60, 14), "#F9D6E3", stroke=None)
    b += rect(40, 300, 1000, 1500, 50, CREAM, sw=10)
    S("collection/bg", W, H, b, note="full-screen backdrop; the entry column scrolls inside the cream card")
    S("collection/title_ribbon", 640, 140, poly([(10, 40), (110, 40), (80, 85), (110, 130), (10, 130)], PINK_D, sw=7) +
      poly([(630, 40), (530, 40), (560, 85), (530, 130), (630, 130)], PINK_D, sw=7) +
      rect(70, 14, 500, 100, 30, PINK, sw=8) + path(heart_d(120, 64, 24), WHITE, stroke=None) +
      path(heart_d(520, 64, 24), WHITE, stroke=None))
    S("collection/entry_bg", 780, 225, rect(6, 6, 768, 213, 40, "#FFFFFF", stroke="#C9C2D3", sw=6),
      note="white so the scene's colours tint it: a grey locked look, unLockColor once unlocked")
    # photo window at the left, the name plate in the middle of the rest, both centred on the row's height
    b = rect(12, 12, 736, 183, 30, None, stroke=OUT_SOFT, sw=6)
    b += rect(22, 8, 194, 191, 16, None, stroke=OUT, sw=6)
    b += rect(240, 67.5, 480, 72, 36, None, stroke=OUT_SOFT, sw=5, extra='stroke-dasharray="14 10"')
    # The name plate is part of the frame, so that it lies under the name and the name's lock.
    b += rect(314, 69.5, 332, 68, 34, PINK_L, sw=5)
    S("collection/entry_frame", 760, 207, b,
      note="photo window at its left (190 x 187), name plate at the right (340 x 76 about (100, 0))")
    b = rect(0, 0, 190, 190, 14, GREY_L, stroke=None) + ellipse(95, 87, 47, 56, GREY, stroke=None)
    b += path("M 22,190 Q 34,132 95,132 Q 156,132 168,190 Z", GREY, stroke=None)
    S("collection/photo_placeholder", 190, 190, b, note="the photo image's look before a photo is loaded")
    S("collection/lock_padlock", 64, 72, icon_padlock(32, 40, 26, GOLD_L))
    S("collection/lock_question", 56, 80, icon_question(28, 40, 30, PINK_L))
    b = "".join(path(sparkle_d(x, 25, r), YELLOW, stroke=OUT, sw=3) for x, r in ((25, 18), (75, 22), (125, 18)))
    S("collection/lock_stars", 150, 50, b)
    b = rect(4, 4, 292, 56, 28, GREY_L, sw=5) + "".join(circle(x, 32, 9, GREY_D, stroke=None) for x in (110, 150, 190))
    S("collection/name_lock", 300, 64, b, note="covers the name until the entry is unlocked")
    b = rect(6, 6, 52, 388, 26, "#E9DCEA", sw=6)
    S("collection/progress_track", 64, 400, b, pivot=(0.5, 0), note="stretched in y; slice keeps the rounded ends")
    SLICES["collection/progress_track"] = [0, 30, 0, 30]
    b = rect(2, 2, 36, 396, 18, PINK, stroke=None) + rect(8, 16, 10, 368, 5, WHITE, stroke=None, extra='opacity="0.45"')
    S("collection/progress_fill", 40, 400, b, pivot=(0.5, 0), note="laid out 40 wide; its height follows the love stars")
    SLICES["collection/progress_fill"] = [0, 20, 0, 20]
    grad = ('<defs><linearGradient id="vf" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="' + CREAM +
            '" stop-opacity="1"/><stop offset="1" stop-color="' + CREAM + '" stop-opacity="0"/></linearGradient></defs>')
    S("collection/view_fade", 960, 70, grad + rect(0, 0, 960, 70, 0, "url(#vf)", stroke=None),
      note="over the column's top edge (and, turned, its bottom): rows fade out there instead of being cut")
    S("collection/progress_node", 72, 66, icon_heart(36, 34, 30, PINK, sw=5), note="marks a threshold every 235 units")
    b = rect(40, 14, 250, 90, 45, "#6B5570", sw=6) + icon_heart(58, 60, 46, PINK, sw=6)
    S("collection/love_badge", 300, 120, b, note="heart at the left, the love-star total on the plate")


# --- VIP announcement -------------------------------------------------------------------

def draw_vip():
    b = ""
    for i in range(18):
        a0, a1 = math.radians(i * 20), math.radians(i * 20 + 10)
        b += poly([(500, 500), (500 + 500 * math.cos(a0), 500 + 500 * math.sin(a0)),
                   (500 + 500 * math.cos(a1), 500 + 500 * math.sin(a1))], GOLD_L, stroke=None, extra='opacity="0.7"')
    b += circle(500, 500, 220, YELLOW_L, stroke=None, extra='opacity="0.8"')
    S("vip/rays", 1000, 1000, b, note="element 1: the burst behind everything")
    S("vip/crown", 300, 230, icon_crown(150, 130, 130), note="element 2")

    def letters(stroke, sw):
        return (path("M 90,70 L 160,230 L 230,70", stroke=stroke, sw=sw) + path("M 290,70 L 290,230", stroke=stroke, sw=sw)
                + path("M 360,230 L 360,70 L 420,70 Q 490,70 490,125 Q 490,180 420,180 L 360,180", stroke=stroke, sw=sw))
    b = rect(20, 20, 520, 260, 70, PURPLE, sw=10) + rect(50, 36, 460, 40, 20, WHITE, stroke=None, extra='opacity="0.3"')
    b += letters(OUT, 62) + letters(GOLD, 40) + letters(GOLD_L, 12)
    S("vip/badge", 560, 300, b, note="element 3: the VIP badge, lettering drawn in")
    b = ""
    for x, y, r in ((80, 120, 60), (230, 400, 40), (160, 260, 28), (820, 100, 56), (700, 380, 44), (860, 300, 30),
                    (450, 60, 30), (470, 450, 26)):
        b += path(sparkle_d(x, y, r), WHITE, stroke=GOLD_D, sw=4)
    S("vip/sparkles", 900, 500, b, note="element 4: twinkles around the badge")
    for i, (hgt, col) in enumerate(((90, GOLD_L), (60, WHITE))):
        gid = f"sg{i}"
        grad = (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{col}" '
                f'stop-opacity="0"/><stop offset="0.8" stop-color="{col}" stop-opacity="0.9"/><stop offset="1" '
                f'stop-color="{WHITE}" stop-opacity="1"/></linearGradient></defs>')
        b = grad + path(f"M 0,{hgt / 2} L 960,6 Q 1000,{hgt / 2} 960,{hgt - 6} Z", f"url(#{gid})", stroke=None)
        S(f"vip/streak{i + 1}", 1000, hgt, b, pivot=(0.9, 0.5), note="drawn level; the scene turns it 30 degrees")


SLICES = {}


def draw_all(sprite, lists):
    global S
    S = sprite
    draw_play()
    draw_hud()
    draw_win()
    draw_clippers()
    draw_shop()
    draw_collection()
    draw_vip()
    lists["clippers"] = [f"clipper/clipper{i}" for i in range(16)]
    lists["clipperIcons"] = [f"shop/icon{i}" for i in range(16)]
    return SLICES
