#!/usr/bin/python3
"""The characters' separate parts, each drawn as SVG by one function and rasterised to its own PNG,
for the skeleton generator to place on bones and pack into atlas pages.

    tools/art/characters.py OUTDIR [--sheet SHEET.png] [--svg]

writes OUTDIR/<character>/<part>.png for every part and OUTDIR/parts.json, which gives for each
part its size in pixels and its pivot (the joint it turns about, in pixels from the top left), and
for each character and facing a reference assembly: the parts in draw order with the pixel
position of each pivot relative to the character's ground point (x to the right, y up) and a
rotation in degrees. Pixels are at screen density (1.2 per world unit, "pixels_per_unit"), so a
skeleton drawn at scale 1 / 1.2 stands at the size the design gives and keeps a 2-pixel outline.

Characters: "pimlet" (the player; side art faces right), "enemy_basic" (kind 0) and
"enemy_combo" (kind 1) (side art faces left), "vfx" (block bubble and impact pieces), "healthbar".
With --sheet, also renders a contact sheet: every part, then each reference assembly. With --svg,
each part's SVG is written beside its PNG (<part>.svg), for tools that rasterise themselves.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit  # noqa: E402
from svgkit import (  # noqa: E402
    PAL,
    PX_PER_UNIT,
    Svg,
    circle,
    darker,
    ellipse,
    lighter,
    mix,
    n,
    outlined,
    paint,
    path,
    poly,
    rasterise,
    rect,
    shade,
)

OUT = PAL["outline"]
PARTS = {}  # character -> part -> (w, h, (px, py), draw)


def part(character, name, w, h, pivot):
    def deco(fn):
        PARTS.setdefault(character, {})[name] = (w, h, pivot, fn)
        return fn

    return deco


# ---------------------------------------------------------------------------------------------
# Pimlet, the young water-mage: teal robe, deep-teal cape, plum hair, a driftwood staff with a
# water gem.

SKIN = "#F4CFA6"
HAIR = "#6A3E6E"
ROBE = "#3FA7C9"
ROBE_D = "#1F6E99"
CAPE = "#2C5F8F"
BOOT = "#6B4A34"
GOLD = "#F2C94C"


def eye(svg, x, y, s=1.0, hurt=False, right=True):
    """An open eye, or for the hurt face one squeezed shut (a chevron pointing to the nose)."""
    if hurt:
        d = 1 if right else -1
        svg.add(paint(path(f"M{n(x - 4 * d)},{n(y - 5)} L{n(x + 4 * d)},{n(y)} L{n(x - 4 * d)},{n(y + 5)}"), "none", OUT, 3))
        return
    svg.add(paint(ellipse(x, y, 4.2 * s, 6 * s), OUT))
    svg.add(paint(circle(x + 1.2 * s, y - 2.2 * s, 1.7 * s), "#FFFFFF"))


@part("pimlet", "head_front", 92, 88, (46, 80))
def p_head_front(svg, hurt=False):
    hair_back = path("M10,46 Q6,10 46,6 Q86,10 82,46 L84,70 Q72,78 66,66 L26,66 Q20,78 8,70 Z")
    outlined(svg, hair_back, svg.linear([(0, lighter(HAIR, 0.15)), (1, darker(HAIR, 0.2))]))
    face = ellipse(46, 50, 30, 28)
    outlined(svg, face, svg.radial([(0, lighter(SKIN, 0.15)), (1, darker(SKIN, 0.08))], 0.4, 0.35, 0.75))
    eye(svg, 35, 54, hurt=hurt, right=True)
    eye(svg, 57, 54, hurt=hurt, right=False)
    for x in (28, 64):
        svg.add(paint(ellipse(x, 64, 5, 3), "#E88A8A", opacity=0.6))
    if hurt:
        svg.add(paint(ellipse(46, 69, 4, 3), OUT))
    else:
        svg.add(paint(path("M42,68 Q46,71 50,68"), "none", OUT, 2))
    bangs = path("M14,40 Q18,12 46,10 Q76,12 78,40 Q66,30 58,36 Q52,26 46,34 Q38,26 30,36 Q22,30 14,40 Z")
    outlined(svg, bangs, svg.linear([(0, lighter(HAIR, 0.25)), (1, HAIR)]))
    svg.add(paint(circle(70, 24, 6), GOLD, OUT, 1.5))  # hair clip: a small gold shell


@part("pimlet", "head_side", 88, 88, (40, 80))
def p_head_side(svg, hurt=False):
    hair_back = path("M8,44 Q8,8 46,6 Q80,8 80,40 L70,44 L30,66 Q22,78 10,72 Z")
    outlined(svg, hair_back, svg.linear([(0, lighter(HAIR, 0.15)), (1, darker(HAIR, 0.2))]))
    face = path("M28,30 Q54,22 74,36 Q84,46 80,56 L84,60 L78,64 Q72,78 50,78 Q28,76 26,56 Z")
    outlined(svg, face, svg.radial([(0, lighter(SKIN, 0.15)), (1, darker(SKIN, 0.08))], 0.55, 0.4, 0.7))
    eye(svg, 64, 52, hurt=hurt, right=True)
    svg.add(paint(ellipse(60, 64, 5, 3), "#E88A8A", opacity=0.6))
    if hurt:
        svg.add(paint(ellipse(72, 70, 3, 2.5), OUT))
    else:
        svg.add(paint(path("M68,70 Q72,71 74,68"), "none", OUT, 2))
    bangs = path("M20,40 Q24,10 52,10 Q80,14 82,38 Q70,30 62,36 Q54,26 46,34 Q34,28 20,40 Z")
    outlined(svg, bangs, svg.linear([(0, lighter(HAIR, 0.25)), (1, HAIR)]))
    svg.add(paint(circle(30, 22, 6), GOLD, OUT, 1.5))


@part("pimlet", "head_back", 92, 88, (46, 80))
def p_head_back(svg):
    hair = path("M10,46 Q6,8 46,6 Q86,8 82,46 L84,72 Q70,82 46,80 Q22,82 8,72 Z")
    outlined(svg, hair, svg.linear([(0, lighter(HAIR, 0.2)), (1, darker(HAIR, 0.2))]))
    for d in ("M46,12 Q40,40 44,76", "M30,16 Q22,44 26,74", "M62,16 Q70,44 66,74"):
        svg.add(paint(path(d), "none", darker(HAIR, 0.35), 2))
    svg.add(paint(circle(22, 26, 6), GOLD, OUT, 1.5))


# Faces for hits and deaths: eyes squeezed shut, mouth open.
PARTS["pimlet"]["head_front_hurt"] = (92, 88, (46, 80), lambda svg: p_head_front(svg, hurt=True))
PARTS["pimlet"]["head_side_hurt"] = (88, 88, (40, 80), lambda svg: p_head_side(svg, hurt=True))


def robe(svg, d, shadow_d):
    body = path(d)
    outlined(svg, body, svg.linear([(0, lighter(ROBE, 0.1)), (1, ROBE_D)]))
    shade(svg, body, path(shadow_d), ROBE_D, 0.45)


@part("pimlet", "body_front", 68, 72, (34, 66))
def p_body_front(svg):
    robe(svg, "M18,6 Q34,0 50,6 L60,62 Q34,72 8,62 Z", "M40,0 L70,0 L70,72 L44,72 Q50,40 40,0 Z")
    svg.add(paint(path("M22,8 L34,24 L46,8"), "none", PAL["light"], 4))
    svg.add(paint(path("M22,8 L34,24 L46,8"), "none", OUT, 1.5))
    svg.add(paint(rect(12, 40, 44, 8, 3), PAL["wood"], OUT, 1.5))  # belt
    svg.add(paint(circle(34, 44, 5), GOLD, OUT, 1.5))


@part("pimlet", "body_side", 56, 72, (28, 66))
def p_body_side(svg):
    robe(svg, "M16,6 Q30,0 42,6 L50,62 Q28,72 6,62 Z", "M4,30 L24,30 Q20,50 22,72 L4,72 Z")
    svg.add(paint(rect(9, 40, 38, 8, 3), PAL["wood"], OUT, 1.5))
    svg.add(paint(circle(42, 44, 4), GOLD, OUT, 1.5))


@part("pimlet", "body_back", 68, 72, (34, 66))
def p_body_back(svg):
    robe(svg, "M18,6 Q34,0 50,6 L60,62 Q34,72 8,62 Z", "M0,0 L26,0 Q18,40 24,72 L0,72 Z")
    svg.add(paint(rect(12, 40, 44, 8, 3), PAL["wood"], OUT, 1.5))


@part("pimlet", "arm", 22, 48, (11, 6))
def p_arm(svg):
    sleeve = path("M4,6 Q11,0 18,6 L18,32 Q11,36 4,32 Z")
    outlined(svg, sleeve, svg.linear([(0, lighter(ROBE, 0.1)), (1, ROBE_D)], 0, 0, 1, 0))
    outlined(svg, circle(11, 38, 7.5), SKIN)


@part("pimlet", "leg", 24, 42, (12, 4))
def p_leg(svg):
    outlined(svg, rect(6, 2, 12, 24, 4), darker(ROBE_D, 0.2), rim=False)
    boot = path("M4,22 L20,22 L21,34 Q22,40 14,40 L6,40 Q2,40 3,34 Z")
    outlined(svg, boot, svg.linear([(0, lighter(BOOT, 0.2)), (1, darker(BOOT, 0.2))]))


@part("pimlet", "staff", 32, 168, (16, 100))
def p_staff(svg):
    shaft = path("M13,40 Q11,100 14,164 L19,164 Q21,100 19,40 Z")
    outlined(svg, shaft, svg.linear([(0, lighter(PAL["wood"], 0.25)), (1, darker(PAL["wood"], 0.2))], 0, 0, 1, 0))
    for y in (92, 108):
        svg.add(paint(rect(10, y, 12, 6, 2), "#D9CBB0", OUT, 1.5))  # grip wraps
    claw = path("M16,42 Q4,34 6,16 Q10,24 14,26 Q14,10 16,4 Q18,10 18,26 Q22,24 26,16 Q28,34 16,42 Z")
    outlined(svg, claw, PAL["wood"])
    outlined(svg, circle(16, 24, 9), svg.radial([(0, "#C8F4FF"), (0.6, PAL["water"]), (1, PAL["water_deep"])], 0.35, 0.35, 0.7))
    svg.add(paint(ellipse(13, 20, 3, 2), "#FFFFFF", opacity=0.9))


@part("pimlet", "cape_back", 80, 92, (40, 6))
def p_cape_back(svg):
    cape = path("M18,4 Q40,0 62,4 Q72,40 78,84 Q58,92 40,86 Q22,92 2,84 Q8,40 18,4 Z")
    outlined(svg, cape, svg.linear([(0, lighter(CAPE, 0.15)), (1, darker(CAPE, 0.25))]))
    for d in ("M30,14 Q26,50 22,86", "M50,14 Q54,50 58,86"):
        svg.add(paint(path(d), "none", darker(CAPE, 0.35), 2))
    svg.add(paint(path("M4,84 Q22,92 40,86 Q58,92 76,84"), "none", GOLD, 3))


@part("pimlet", "cape_side", 56, 88, (40, 6))
def p_cape_side(svg):
    cape = path("M34,4 Q46,2 48,10 Q40,50 50,80 Q30,90 6,82 Q20,44 34,4 Z")
    outlined(svg, cape, svg.linear([(0, lighter(CAPE, 0.1)), (1, darker(CAPE, 0.3))], 1, 0, 0, 1))
    svg.add(paint(path("M8,82 Q30,90 50,80"), "none", GOLD, 3))


@part("pimlet", "cape_front", 76, 40, (38, 8))
def p_cape_front(svg):
    """What shows of the cape from the front: the collar and the edges behind the shoulders."""
    cape = path("M8,8 Q38,0 68,8 Q74,24 72,38 L58,36 Q38,16 18,36 L4,38 Q2,24 8,8 Z")
    outlined(svg, cape, svg.linear([(0, lighter(CAPE, 0.15)), (1, darker(CAPE, 0.2))]))
    svg.add(paint(circle(38, 10, 5), GOLD, OUT, 1.5))


@part("pimlet", "shadow", 96, 26, (48, 13))
def p_shadow(svg):
    svg.add(paint(ellipse(48, 13, 44, 10), "#000000", opacity=0.28))


# ---------------------------------------------------------------------------------------------
# Kind 0, "basic": a thorny seedling warrior in ember orange with a leaf sprout and a thorn club.

E0 = "#E0662E"
E0_D = "#A33A22"
E0_BELLY = "#F5C27A"
LEAF = "#7CC46A"


def seed_body(svg, facing, hurt=False):
    body = path("M48,6 Q88,8 90,54 Q90,90 48,92 Q6,90 6,54 Q8,8 48,6 Z")
    outlined(svg, body, svg.radial([(0, lighter(E0, 0.2)), (0.7, E0), (1, E0_D)], 0.4, 0.35, 0.75))
    # Thorns along the rim.
    for x, y, dx, dy in ((10, 34, -8, -4), (86, 34, 8, -4), (6, 62, -9, 2), (90, 62, 9, 2)):
        svg.add(paint(poly([(x, y - 5), (x + dx, y + dy), (x, y + 5)]), lighter(E0_D, 0.1), OUT, 1.5))
    if facing == "front":
        outlined(svg, ellipse(48, 66, 24, 20), E0_BELLY, rim=False)
        for x in (34, 62):
            if hurt:
                eye(svg, x, 42, hurt=True, right=x < 48)
            else:
                svg.add(paint(ellipse(x, 42, 9, 10), "#FFFFFF", OUT, 2))
                svg.add(paint(ellipse(x + (2 if x < 48 else -2), 44, 4, 6), OUT))
        svg.add(paint(path("M30,28 L42,34 M66,28 L54,34"), "none", OUT, 3.5))  # angry brows
        if hurt:
            svg.add(paint(ellipse(48, 60, 6, 5), OUT))
        else:
            svg.add(paint(path("M38,60 Q48,54 58,60"), "none", OUT, 2.5))
    elif facing == "side":  # faces left
        outlined(svg, ellipse(30, 66, 18, 18), E0_BELLY, rim=False)
        if hurt:
            eye(svg, 26, 42, hurt=True, right=False)
            svg.add(paint(ellipse(18, 60, 5, 4), OUT))
        else:
            svg.add(paint(ellipse(26, 42, 8, 10), "#FFFFFF", OUT, 2))
            svg.add(paint(ellipse(22, 44, 4, 6), OUT))
            svg.add(paint(path("M12,60 Q20,56 28,60"), "none", OUT, 2.5))
        svg.add(paint(path("M16,28 L32,34"), "none", OUT, 3.5))
    else:
        shade(svg, body, path("M0,60 Q48,76 96,60 L96,96 L0,96 Z"), E0_D, 0.4)
        svg.add(paint(path("M48,14 Q44,50 48,88"), "none", darker(E0, 0.3), 2.5))


for _f in ("front", "side", "back"):
    PARTS.setdefault("enemy_basic", {})[f"body_{_f}"] = (96, 98, (48, 90), (lambda f: lambda svg: seed_body(svg, f))(_f))
for _f in ("front", "side"):  # eyes squeezed shut, for hits and deaths
    PARTS["enemy_basic"][f"body_{_f}_hurt"] = (96, 98, (48, 90), (lambda f: lambda svg: seed_body(svg, f, True))(_f))


@part("enemy_basic", "sprout", 48, 42, (24, 38))
def e0_sprout(svg):
    svg.add(paint(path("M24,40 Q22,26 24,18"), "none", OUT, 5))
    svg.add(paint(path("M24,40 Q22,26 24,18"), "none", darker(LEAF, 0.2), 2.5))
    for d in ("M24,20 Q6,22 4,6 Q20,2 24,20 Z", "M24,20 Q42,22 44,6 Q28,2 24,20 Z"):
        outlined(svg, path(d), svg.linear([(0, lighter(LEAF, 0.2)), (1, darker(LEAF, 0.2))]))


@part("enemy_basic", "arm", 22, 38, (11, 5))
def e0_arm(svg):
    arm = path("M5,6 Q11,0 17,6 L16,28 Q11,30 6,28 Z")
    outlined(svg, arm, svg.linear([(0, E0), (1, E0_D)], 0, 0, 1, 0))
    outlined(svg, circle(11, 30, 6.5), E0_BELLY)


@part("enemy_basic", "leg", 26, 32, (13, 4))
def e0_leg(svg):
    outlined(svg, rect(8, 2, 10, 16, 4), E0_D, rim=False)
    foot = path("M3,16 L23,16 Q25,28 16,29 L8,29 Q1,28 3,16 Z")
    outlined(svg, foot, svg.linear([(0, lighter(E0_D, 0.2)), (1, darker(E0_D, 0.3))]))


@part("enemy_basic", "club", 34, 84, (17, 66))
def e0_club(svg):
    club = path("M14,80 L20,80 L22,40 Q32,20 26,6 Q17,0 8,6 Q2,20 12,40 Z")
    outlined(svg, club, svg.linear([(0, lighter(PAL["wood"], 0.2)), (1, darker(PAL["wood"], 0.2))], 0, 0, 1, 0))
    for x, y, dx in ((6, 14, -5), (28, 14, 5), (4, 28, -5), (30, 28, 5), (17, 4, 0)):
        tip = (x + dx, y - 3) if dx else (x, y - 4)
        svg.add(paint(poly([(x, y - 3), tip, (x + (1 if dx <= 0 else -1) * 2, y + 3)]), "#E8DDB5", OUT, 1.2))


# ---------------------------------------------------------------------------------------------
# Kind 1, "combo": a horned ember beetle-brute in crimson and gold with two claws.

E1 = "#C8324A"
E1_D = "#7E1F3A"
E1_SHELL = "#E0A43A"


def brute_body(svg, facing, hurt=False):
    body = path("M60,8 Q110,12 112,66 Q112,112 60,116 Q8,112 8,66 Q10,12 60,8 Z")
    outlined(svg, body, svg.radial([(0, lighter(E1, 0.2)), (0.7, E1), (1, E1_D)], 0.4, 0.35, 0.75))
    if facing == "back":
        shell = path("M60,12 Q106,18 108,70 Q104,108 60,112 Q16,108 12,70 Q14,18 60,12 Z")
        outlined(svg, shell, svg.linear([(0, lighter(E1_SHELL, 0.2)), (1, darker(E1_SHELL, 0.3))]))
        svg.add(paint(path("M60,14 L60,110"), "none", OUT, 3))
        for x, y in ((38, 46), (82, 46), (40, 82), (80, 82)):
            svg.add(paint(circle(x, y, 6), darker(E1_SHELL, 0.35)))
        return
    if facing == "front":
        plate = path("M30,56 Q60,46 90,56 L86,96 Q60,108 34,96 Z")
        outlined(svg, plate, svg.linear([(0, lighter(E1_SHELL, 0.2)), (1, darker(E1_SHELL, 0.2))]), rim=False)
        for y in (70, 84):
            svg.add(paint(path(f"M34,{y} Q60,{y + 6} 86,{y}"), "none", darker(E1_SHELL, 0.4), 2))
        for x in (44, 76):
            if hurt:
                eye(svg, x, 38, hurt=True, right=x < 60)
            else:
                svg.add(paint(ellipse(x, 38, 9, 7), "#FFE27A", OUT, 2))
                svg.add(paint(ellipse(x, 39, 3, 5), OUT))
        svg.add(paint(path("M32,24 L52,34 M88,24 L68,34"), "none", OUT, 4))
    else:  # side, faces left
        plate = path("M14,60 Q40,50 62,58 L58,98 Q36,108 18,96 Z")
        outlined(svg, plate, svg.linear([(0, lighter(E1_SHELL, 0.2)), (1, darker(E1_SHELL, 0.2))]), rim=False)
        shell = path("M64,14 Q110,22 110,70 Q106,108 70,112 Q84,64 64,14 Z")
        outlined(svg, shell, svg.linear([(0, lighter(E1_SHELL, 0.1)), (1, darker(E1_SHELL, 0.3))]))
        if hurt:
            eye(svg, 28, 38, hurt=True, right=False)
        else:
            svg.add(paint(ellipse(28, 38, 9, 7), "#FFE27A", OUT, 2))
            svg.add(paint(ellipse(24, 39, 3, 5), OUT))
        svg.add(paint(path("M16,24 L38,34"), "none", OUT, 4))


for _f in ("front", "side", "back"):
    PARTS.setdefault("enemy_combo", {})[f"body_{_f}"] = (120, 124, (60, 114), (lambda f: lambda svg: brute_body(svg, f))(_f))
for _f in ("front", "side"):
    PARTS["enemy_combo"][f"body_{_f}_hurt"] = (120, 124, (60, 114), (lambda f: lambda svg: brute_body(svg, f, True))(_f))


@part("enemy_combo", "horn", 36, 44, (18, 40))
def e1_horn(svg):
    horn = path("M6,40 Q4,18 22,4 Q18,20 30,40 Z")
    outlined(svg, horn, svg.linear([(0, "#FFF3D6"), (1, "#C9B48A")]))
    for y in (30, 22):
        svg.add(paint(path(f"M8,{y} Q16,{y - 3} 24,{y + 2}"), "none", darker("#C9B48A", 0.3), 1.5))


@part("enemy_combo", "claw", 48, 50, (24, 6))
def e1_claw(svg):
    arm = path("M18,4 Q24,0 30,4 L30,24 L18,24 Z")
    outlined(svg, arm, E1_D, rim=False)
    claw = path("M8,24 Q24,16 40,24 Q46,40 36,48 L30,36 L24,46 L18,36 L12,48 Q2,40 8,24 Z")
    outlined(svg, claw, svg.linear([(0, lighter(E1_SHELL, 0.2)), (1, darker(E1_SHELL, 0.3))]))


@part("enemy_combo", "leg", 30, 36, (15, 4))
def e1_leg(svg):
    outlined(svg, rect(9, 2, 12, 18, 4), E1_D, rim=False)
    foot = path("M3,18 L27,18 Q29,32 19,33 L10,33 Q1,32 3,18 Z")
    outlined(svg, foot, svg.linear([(0, lighter(E1_D, 0.2)), (1, darker(E1_D, 0.3))]))


@part("enemy_combo", "shadow", 124, 30, (62, 15))
def e1_shadow(svg):
    svg.add(paint(ellipse(62, 15, 58, 12), "#000000", opacity=0.28))


@part("enemy_basic", "shadow", 100, 26, (50, 13))
def e0_shadow(svg):
    svg.add(paint(ellipse(50, 13, 46, 10), "#000000", opacity=0.28))


# ---------------------------------------------------------------------------------------------
# Effects: the block bubble, its burst shards, and the impact star, ring and sparks.


@part("vfx", "block_bubble", 160, 160, (80, 80))
def v_bubble(svg):
    svg.add(paint(circle(80, 80, 74), svg.radial([(0, PAL["water"], 0.05), (0.75, PAL["water"], 0.25), (1, "#C8F4FF", 0.85)])))
    svg.add(paint(circle(80, 80, 74), "none", OUT, 2, 0.8))
    svg.add(paint(circle(80, 80, 71), "none", "#C8F4FF", 3, 0.8))
    svg.add(paint(path("M34,54 Q50,26 82,22"), "none", "#FFFFFF", 6, 0.8))
    svg.add(paint(circle(112, 40, 5), "#FFFFFF", opacity=0.8))


@part("vfx", "bubble_shard", 36, 28, (18, 14))
def v_shard(svg):
    shard = path("M4,22 Q10,4 32,4 Q22,12 20,24 Z")
    outlined(svg, shard, svg.linear([(0, "#C8F4FF"), (1, PAL["water"])]), rim=False)


@part("vfx", "impact_star", 96, 96, (48, 48))
def v_star(svg):
    import math

    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 44 if i % 2 == 0 else 18
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    outlined(svg, poly(pts), svg.radial([(0, "#FFFFFF"), (0.5, "#FFF3B0"), (1, "#FFB347")]), rim=False)


@part("vfx", "impact_ring", 100, 100, (50, 50))
def v_ring(svg):
    svg.add(paint(circle(50, 50, 44), "none", OUT, 10, 0.6))
    svg.add(paint(circle(50, 50, 44), "none", "#FFF3D6", 6))


@part("vfx", "dash_streak", 120, 40, (110, 20))
def v_dash(svg):
    """Speed lines left behind by the dash; the pivot is the front end (at the player)."""
    for y, w, o in ((10, 90, 0.5), (20, 110, 0.8), (30, 80, 0.5)):
        svg.add(paint(path(f"M{118 - w},{y} L118,{y}"), "none", svg.linear([(0, "#FFFFFF"), (1, "#C8F4FF")], 0, 0, 1, 0), 5, o))


@part("vfx", "spark", 40, 14, (6, 7))
def v_spark(svg):
    outlined(svg, path("M2,7 Q20,0 38,7 Q20,14 2,7 Z"), "#FFE9A0", rim=False)


# ---------------------------------------------------------------------------------------------
# Health bar: a back plate, the fill that the animation shrinks from the left pivot, a frame on
# top, and a heart at the left end.


@part("healthbar", "back", 312, 36, (0, 18))
def h_back(svg):
    svg.add(paint(rect(2, 2, 308, 32, 14), darker(PAL["panel"], 0.2), OUT, 2))


@part("healthbar", "fill", 300, 24, (0, 12))
def h_fill(svg):
    svg.add(paint(rect(0, 0, 300, 24, 10), svg.linear([(0, "#FF8A70"), (0.5, "#E0453A"), (1, "#A52A35")])))
    svg.add(paint(rect(6, 3, 288, 6, 3), "#FFFFFF", opacity=0.35))


@part("healthbar", "frame", 320, 44, (0, 22))
def h_frame(svg):
    svg.add(paint(rect(3, 3, 314, 38, 17), "none", OUT, 5))
    svg.add(paint(rect(3, 3, 314, 38, 17), "none", PAL["text"], 2.5))


@part("healthbar", "heart", 56, 52, (28, 26))
def h_heart(svg):
    heart = path("M28,48 Q4,32 6,16 Q8,4 18,4 Q26,4 28,14 Q30,4 38,4 Q48,4 50,16 Q52,32 28,48 Z")
    outlined(svg, heart, svg.radial([(0, "#FF9A8A"), (1, "#C8324A")], 0.35, 0.3, 0.8))
    svg.add(paint(ellipse(17, 14, 5, 3.5), "#FFFFFF", opacity=0.8))


# ---------------------------------------------------------------------------------------------
# Reference assemblies: (part, pivot x, pivot y, rotation) with y up from the ground point, in
# draw order (first = behind).

ASSEMBLY = {
    "pimlet": {
        "front": [
            ("shadow", 0, 0, 0), ("cape_front", 0, 108, 0), ("leg", -12, 40, 0), ("leg", 12, 40, 0),
            ("staff", 44, 82, 0), ("body_front", 0, 32, 0), ("arm", -30, 92, -10), ("arm", 30, 92, 10),
            ("head_front", 0, 92, 0),
        ],
        "side": [
            ("shadow", 0, 0, 0), ("cape_side", -10, 104, 0), ("leg", -8, 40, 0), ("arm", -6, 92, 20),
            ("leg", 8, 40, 0), ("body_side", 0, 32, 0), ("staff", 30, 76, -8), ("arm", 6, 92, -20),
            ("head_side", 0, 92, 0),
        ],
        "back": [
            ("shadow", 0, 0, 0), ("staff", -44, 82, 0), ("leg", -12, 40, 0), ("leg", 12, 40, 0),
            ("body_back", 0, 32, 0), ("arm", -30, 92, -10), ("arm", 30, 92, 10), ("head_back", 0, 92, 0),
            ("cape_back", 0, 100, 0),
        ],
    },
    "enemy_basic": {
        "front": [
            ("shadow", 0, 0, 0), ("leg", -20, 26, 0), ("leg", 20, 26, 0), ("club", 50, 52, 15),
            ("arm", -40, 66, -20), ("body_front", 0, 16, 0), ("arm", 40, 66, 20), ("sprout", 0, 100, 0),
        ],
        "side": [
            ("shadow", 0, 0, 0), ("leg", 10, 26, 0), ("arm", 20, 66, 20), ("body_side", 0, 16, 0),
            ("leg", -10, 26, 0), ("club", -46, 42, 25), ("arm", -26, 62, -45), ("sprout", 4, 100, 0),
        ],
        "back": [
            ("shadow", 0, 0, 0), ("club", -50, 52, -15), ("arm", -40, 66, -20), ("arm", 40, 66, 20),
            ("leg", -20, 26, 0), ("leg", 20, 26, 0), ("body_back", 0, 16, 0), ("sprout", 0, 100, 0),
        ],
    },
    "enemy_combo": {
        "front": [
            ("shadow", 0, 0, 0), ("horn", -30, 120, -20), ("horn", 30, 120, 20), ("leg", -26, 30, 0),
            ("leg", 26, 30, 0), ("body_front", 0, 20, 0), ("claw", -58, 86, -25), ("claw", 58, 86, 25),
        ],
        "side": [
            ("shadow", 0, 0, 0), ("horn", 4, 124, 10), ("claw", 20, 86, 20), ("leg", 14, 30, 0),
            ("leg", -14, 30, 0), ("body_side", 0, 20, 0), ("horn", -28, 118, -20), ("claw", -40, 82, -20),
        ],
        "back": [
            ("shadow", 0, 0, 0), ("claw", -58, 86, -25), ("claw", 58, 86, 25), ("leg", -26, 30, 0),
            ("leg", 26, 30, 0), ("body_back", 0, 20, 0), ("horn", -30, 120, -20), ("horn", 30, 120, 20),
        ],
    },
    "vfx": {
        "dash": [("dash_streak", 60, 60, 0)],
        "block": [("block_bubble", 0, 80, 0), ("bubble_shard", -70, 120, 30), ("bubble_shard", 74, 40, -120)],
        "impact": [("impact_ring", 0, 50, 0), ("impact_star", 0, 50, 0), ("spark", 40, 80, 30), ("spark", -44, 30, 200)],
    },
    "healthbar": {
        "full": [("back", -150, 0, 0), ("fill", -144, 0, 0), ("frame", -154, 0, 0), ("heart", -154, 0, 0)],
    },
}


# Characters drawn larger than their design box: the whole drawing is scaled, the outline kept.
# Standing heights come out at about 172 units for the player, 144 for kind 0 and 180 for kind 1.
CHAR_SCALE = {"pimlet": 1.2, "enemy_basic": 1.25, "enemy_combo": 1.35}


def part_info(character, name):
    """Size and pivot in output pixels."""
    w, h, (px, py), _ = PARTS[character][name]
    s = CHAR_SCALE.get(character, 1.0)
    return math.ceil(w * s), math.ceil(h * s), (round(px * s, 2), round(py * s, 2))


# The hurt faces, shown on the front and side assemblies.
for _ch, _swap in (
    ("pimlet", {"head_front": ["head_front_hurt"], "head_side": ["head_side_hurt"]}),
    ("enemy_basic", {"body_front": ["body_front_hurt"], "body_side": ["body_side_hurt"]}),
    ("enemy_combo", {"body_front": ["body_front_hurt"], "body_side": ["body_side_hurt"]}),
):
    for _facing in ("front", "side"):
        _items = []
        for _p, _x, _y, _r in ASSEMBLY[_ch][_facing]:
            _items += [(_q, _x, _y, _r) for _q in _swap.get(_p, [_p])]
        ASSEMBLY[_ch][_facing + " hurt"] = _items


def part_svg(character, name, first_id=0):
    w, h, _, fn = PARTS[character][name]
    s = CHAR_SCALE.get(character, 1.0)
    svg = Svg(w, h)
    svg._ids = first_id
    svgkit.STROKE_SCALE[0] = s
    try:
        fn(svg)
    finally:
        svgkit.STROKE_SCALE[0] = 1.0
    if s != 1.0:
        svg.w, svg.h = part_info(character, name)[:2]
        svg.body = [f'<g transform="scale({n(s)})">'] + svg.body + ["</g>"]
    return svg


def manifest():
    data = {"pixels_per_unit": PX_PER_UNIT, "characters": {}}
    for ch in sorted(PARTS):
        parts = {}
        for name in sorted(PARTS[ch]):
            w, h, (px, py) = part_info(ch, name)
            parts[name] = {"file": f"{ch}/{name}.png", "width": w, "height": h, "pivot": [px, py]}
        s = CHAR_SCALE.get(ch, 1.0)
        assembly = {
            facing: [{"part": p, "x": round(x * s, 2), "y": round(y * s, 2), "rotation": r} for p, x, y, r in items]
            for facing, items in ASSEMBLY.get(ch, {}).items()
        }
        data["characters"][ch] = {"parts": parts, "assembly": assembly}
    return data


def assembly_svg(character, items, size):
    """One facing put together from the part pictures, for the contact sheet."""
    w, h = size
    gx, gy = w / 2, h - 20
    inner = Svg(w, h)
    body = [paint(path(f"M0,{n(gy)} L{w},{n(gy)}"), "none", PAL["text"], 1, 0.25)]
    sc = CHAR_SCALE.get(character, 1.0)
    for name, x, y, rot in items:
        x, y = x * sc, y * sc
        _, _, (px, py) = part_info(character, name)
        s = part_svg(character, name, inner._ids)
        inner._ids = s._ids
        inner.defs.extend(s.defs)
        # Rotation in the sheet is counter-clockwise for a positive angle (y up), as in skeletons.
        body.append(
            f'<g transform="translate({n(gx + x)},{n(gy - y)}) rotate({n(-rot)}) translate({n(-px)},{n(-py)})">'
            + "".join(s.body)
            + "</g>"
        )
    return inner.defs, "".join(body)


def contact_sheet(out):
    from sheet import esc

    cell_pad, x0 = 14, 16
    rows = []
    y = 60
    body = []
    defs = []
    width = 1600
    for ch in sorted(PARTS):
        body.append(f'<text x="{x0}" y="{y}" font-family="DejaVu Sans" font-size="20" fill="{PAL["text"]}">{esc(ch)}</text>')
        y += 14
        x, row_h = x0, 0
        for name in sorted(PARTS[ch]):
            w, h, (px, py) = part_info(ch, name)
            cw = max(w, 7 * len(name)) + cell_pad
            if x + cw > width - x0:
                x, y, row_h = x0, y + row_h, 0
            s = part_svg(ch, name, 1000 * (len(rows) + 1))
            rows.append(name)
            defs.extend(s.defs)
            ix = x + (cw - cell_pad - w) / 2
            body.append(f'<rect x="{n(ix)}" y="{n(y)}" width="{w}" height="{h}" fill="url(#chk)"/>')
            body.append(f'<g transform="translate({n(ix)},{n(y)})">' + "".join(s.body) + "</g>")
            body.append(paint(circle(ix + px, y + py, 3), "#FF3B8A", "#FFFFFF", 1))  # pivot
            body.append(
                f'<text x="{n(x + (cw - cell_pad) / 2)}" y="{n(y + h + 15)}" text-anchor="middle" font-family="DejaVu Sans" '
                f'font-size="12" fill="{PAL["text"]}">{esc(name)}</text>'
            )
            x += cw
            row_h = max(row_h, h + 24 + cell_pad)
        y += row_h
        if ch in ASSEMBLY:
            x = x0
            for facing, items in ASSEMBLY[ch].items():
                size = (280, 280) if ch != "healthbar" else (360, 80)
                d, b = assembly_svg(ch, items, size)
                prefix = f"a{len(rows)}_"
                rows.append(facing)
                # Rename the assembly's ids so they do not collide with the parts above.
                d = [t.replace('id="', f'id="{prefix}') for t in d]
                b = b.replace("url(#", f"url(#{prefix}")
                defs.extend(d)
                body.append(f'<rect x="{x}" y="{y}" width="{size[0]}" height="{size[1]}" rx="10" fill="{mix(PAL["grass"], PAL["panel"], 0.25)}"/>')
                body.append(f'<g transform="translate({x},{y})">{b}</g>')
                body.append(f'<text x="{x + size[0] / 2}" y="{y + size[1] + 16}" text-anchor="middle" font-family="DejaVu Sans" font-size="13" fill="{PAL["text"]}">{esc(ch + " " + facing)}</text>')
                x += size[0] + 20
            y += 280 + 40 if ch != "healthbar" else 80 + 40
        y += 20
    height = y + 10
    text = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}"><defs>'
        '<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#6B6478"/><rect width="8" height="8" fill="#7D7689"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#7D7689"/></pattern>'
        + "".join(defs)
        + f'</defs><rect width="{width}" height="{height}" fill="{PAL["panel"]}"/>'
        + f'<text x="{x0}" y="32" font-family="DejaVu Sans" font-size="24" fill="{PAL["text"]}">Character parts (pivots in pink) and reference assemblies</text>'
        + "".join(body)
        + "</svg>\n"
    )
    rasterise(text, out)


def main(argv):
    args = argv[1:]
    sheet_out = None
    write_svg = "--svg" in args
    if write_svg:
        args.remove("--svg")
    if "--sheet" in args:
        i = args.index("--sheet")
        sheet_out = args[i + 1]
        del args[i : i + 2]
    if len(args) != 1:
        print(__doc__)
        return 2
    outdir = args[0]
    for ch in sorted(PARTS):
        for name in sorted(PARTS[ch]):
            svg = part_svg(ch, name)
            rasterise(svg.text(), os.path.join(outdir, ch, f"{name}.png"))
            if write_svg:
                with open(os.path.join(outdir, ch, f"{name}.svg"), "w") as f:
                    f.write(svg.text())
    with open(os.path.join(outdir, "parts.json"), "w") as f:
        json.dump(manifest(), f, indent=4, sort_keys=True)
        f.write("\n")
    if sheet_out:
        contact_sheet(sheet_out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
