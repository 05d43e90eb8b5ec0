#!/usr/bin/python3
"""Draws every standalone image of the game as SVG and rasterises it: floor tiles, props, menu
pieces, prompts, shots and the editor icons.

    tools/art/images.py ROOT      writes ROOT/data/Images/*.png and ROOT/EditorData/*.png

Floor tiles are 100 x 100 world units (120 pixels) and repeat seamlessly: every detail that
crosses an edge is drawn again one tile over on the other side. Props stand on the bottom edge of
their image (the engine anchors quads at the bottom middle).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit  # noqa: E402
from svgkit import (  # noqa: E402
    PAL,
    Rand,
    Svg,
    circle,
    darker,
    ellipse,
    lighter,
    mix,
    move,
    n,
    outlined,
    paint,
    path,
    poly,
    rasterise,
    rect,
    shade,
    smooth,
)

T = 120  # tile size in pixels
OUT = PAL["outline"]
IMAGES = {}  # file name -> (folder, Svg)


def image(name, folder="data/Images"):
    def deco(fn):
        IMAGES[name] = (folder, fn)
        return fn

    return deco


def wrapped(svg, draw, x, y, margin=30):
    """Draws a detail at (x, y) and again across every tile edge it comes near."""
    for dx in (-T, 0, T):
        for dy in (-T, 0, T):
            px, py = x + dx, y + dy
            if -margin <= px <= T + margin and -margin <= py <= T + margin:
                svg.add(draw(px, py))


def tuft(x, y, s, col):
    d = (
        f"M{n(x - 5 * s)},{n(y)} Q{n(x - 4 * s)},{n(y - 7 * s)} {n(x - 6 * s)},{n(y - 11 * s)} "
        f"M{n(x)},{n(y)} Q{n(x + 1 * s)},{n(y - 9 * s)} {n(x)},{n(y - 14 * s)} "
        f"M{n(x + 5 * s)},{n(y)} Q{n(x + 4 * s)},{n(y - 7 * s)} {n(x + 7 * s)},{n(y - 10 * s)}"
    )
    return paint(path(d), "none", col, 2.0)


def grass_base(svg, seed, flowers=False):
    svg.add(paint(rect(0, 0, T, T), PAL["grass"]))
    r = Rand(seed)
    for _ in range(6):  # soft darker patches
        x, y, rx, ry = r.uniform(0, T), r.uniform(0, T), r.uniform(14, 26), r.uniform(8, 14)
        wrapped(svg, lambda px, py: paint(ellipse(px, py, rx, ry), PAL["grass_dark"], opacity=0.28), x, y)
    for _ in range(5):
        x, y = r.uniform(0, T), r.uniform(0, T)
        wrapped(svg, lambda px, py: paint(ellipse(px, py, 9, 5), lighter(PAL["grass"], 0.25), opacity=0.35), x, y)
    for _ in range(9):
        x, y, s = r.uniform(0, T), r.uniform(0, T), r.uniform(0.7, 1.1)
        wrapped(svg, lambda px, py: tuft(px, py, s, PAL["grass_dark"]), x, y)
    for _ in range(4):
        x, y, s = r.uniform(0, T), r.uniform(0, T), r.uniform(0.6, 0.9)
        wrapped(svg, lambda px, py: tuft(px, py, s, lighter(PAL["grass"], 0.35)), x, y)
    if flowers:
        for i in range(5):
            x, y = r.uniform(0, T), r.uniform(0, T)
            c = ("#FFF3D6", "#F2C94C", "#E98BB0")[i % 3]

            def flower(px, py, c=c):
                petals = "".join(
                    paint(circle(px + 3.2 * math.cos(a), py + 3.2 * math.sin(a), 2.4), c)
                    for a in (0, 1.2566, 2.5133, 3.7699, 5.0265)
                )
                return petals + paint(circle(px, py, 1.8), "#E8A33A")

            wrapped(svg, flower, x, y)


@image("Tile_Grass.png")
def tile_grass():
    svg = Svg(T, T)
    grass_base(svg, 11)
    return svg


@image("Tile_GrassFlowers.png")
def tile_grass_flowers():
    svg = Svg(T, T)
    grass_base(svg, 23, flowers=True)
    return svg


@image("Tile_Path.png")
def tile_path():
    svg = Svg(T, T)
    svg.add(paint(rect(0, 0, T, T), PAL["path"]))
    r = Rand(5)
    for _ in range(7):
        x, y, rx, ry = r.uniform(0, T), r.uniform(0, T), r.uniform(12, 24), r.uniform(6, 12)
        c = darker(PAL["path"], 0.12) if r.next() < 0.6 else lighter(PAL["path"], 0.2)
        wrapped(svg, lambda px, py: paint(ellipse(px, py, rx, ry), c, opacity=0.45), x, y)
    for _ in range(14):
        x, y, s = r.uniform(0, T), r.uniform(0, T), r.uniform(2, 4.5)
        c = mix(PAL["stone"], PAL["path"], r.uniform(0.2, 0.6))

        def pebble(px, py, s=s, c=c):
            return paint(ellipse(px, py, s * 1.3, s), c, darker(PAL["path"], 0.45), 1.2) + paint(
                ellipse(px - s * 0.3, py - s * 0.35, s * 0.5, s * 0.3), lighter(c, 0.4)
            )

        wrapped(svg, pebble, x, y)
    return svg


@image("Tile_PathEdge.png")
def tile_path_edge():
    """Grass above, the path below, with a soft ragged border; repeats left to right."""
    svg = Svg(T, T)
    path_tile = tile_path()
    svg.defs.extend(path_tile.defs)
    svg.body.extend(path_tile.body)
    pts = [(x, 50 + 6 * math.sin(x / T * 6 * math.pi + 0.7) + 3 * math.sin(x / T * 2 * math.pi)) for x in range(-4, T + 5, 4)]
    top = f"M-4,-4 L{T + 4},-4 " + " ".join(f"L{n(x)},{n(y)}" for x, y in reversed(pts)) + " Z"
    svg.add(paint(path(f"M{n(pts[0][0])},{n(pts[0][1] + 3)} " + " ".join(f"L{n(x)},{n(y + 3)}" for x, y in pts)), "none", darker(PAL["path"], 0.25), 4, 0.5))
    inner = Svg(T, T)
    grass_base(inner, 29)
    cp = svg.clip(path(top))
    svg.add(f'<g clip-path="{cp}">' + "".join(inner.body) + "</g>")
    r = Rand(7)
    for _ in range(6):  # grass tufts reaching over the border
        x = r.uniform(0, T)
        y = 50 + 6 * math.sin(x / T * 6 * math.pi + 0.7) + 3 * math.sin(x / T * 2 * math.pi) + 4
        svg.add(tuft(x, y, 0.8, PAL["grass_dark"]))
        if x < 12:
            svg.add(tuft(x + T, y, 0.8, PAL["grass_dark"]))
        if x > T - 12:
            svg.add(tuft(x - T, y, 0.8, PAL["grass_dark"]))
    return svg


@image("Tile_Stone.png")
def tile_stone():
    svg = Svg(T, T)
    mortar = darker(PAL["stone"], 0.35)
    svg.add(paint(rect(0, 0, T, T), mortar))
    r = Rand(9)
    # Two rows of slabs; the second row is offset by half a slab so the seams stagger, and a
    # slab cut by the right edge continues on the left.
    for row, (y0, h) in enumerate(((0, 60), (60, 60))):
        off = 0 if row == 0 else 30
        for k in range(-1, 3):
            x0 = off + k * 60
            c = mix(PAL["stone"], "#B4B4BE" if (k + row) % 2 else "#8E8E9A", r.uniform(0.1, 0.5))
            slab = rect(x0 + 2, y0 + 2, 56, h - 4, 6)
            svg.add(paint(slab, c))
            svg.add(paint(rect(x0 + 4, y0 + 3, 50, 4, 2), lighter(c, 0.3), opacity=0.7))
            svg.add(paint(rect(x0 + 4, y0 + h - 8, 50, 4, 2), darker(c, 0.18), opacity=0.8))
    for _ in range(5):
        x, y = r.uniform(0, T), r.uniform(0, T)
        wrapped(svg, lambda px, py: paint(path(f"M{n(px)},{n(py)} l5,3 l3,6"), "none", darker(PAL["stone"], 0.3), 1.2), x, y)
    return svg


def water_base(svg, seed, y0=0, deepening=True):
    """Open water. With `deepening` it darkens downwards (for a bank above it); without, the
    depth varies in soft patches instead, so the tile also repeats from top to bottom."""
    r = Rand(seed)
    if deepening:
        svg.add(paint(rect(0, y0, T, T - y0), svg.linear([(0, PAL["water"]), (1, mix(PAL["water"], PAL["water_deep"], 0.55))])))
    else:
        svg.add(paint(rect(0, y0, T, T - y0), mix(PAL["water"], PAL["water_deep"], 0.25)))
        for _ in range(5):
            x, y, rx, ry = r.uniform(0, T), r.uniform(0, T), r.uniform(18, 30), r.uniform(10, 16)
            c = PAL["water_deep"] if r.next() < 0.5 else lighter(PAL["water"], 0.1)
            wrapped(svg, lambda px, py: paint(ellipse(px, py, rx, ry), c, opacity=0.25), x, y, 40)
    for _ in range(7):
        x, y, w = r.uniform(0, T), r.uniform(y0 + 8, T), r.uniform(10, 20)

        def wave(px, py, w=w):
            return paint(
                path(f"M{n(px - w)},{n(py)} Q{n(px - w / 2)},{n(py - 4)} {n(px)},{n(py)} T{n(px + w)},{n(py)}"),
                "none",
                lighter(PAL["water"], 0.45),
                2.0,
                0.8,
            )

        wrapped(svg, wave, x, y)
    for _ in range(4):
        x, y = r.uniform(0, T), r.uniform(y0 + 6, T)
        wrapped(svg, lambda px, py: paint(ellipse(px, py, 2, 1.3), PAL["light"], opacity=0.7), x, y)


@image("Tile_Water.png")
def tile_water():
    svg = Svg(T, T)
    water_base(svg, 3, deepening=False)
    return svg


@image("Tile_WaterEdge.png")
def tile_water_edge():
    """Grass bank above, water below; the bank line is periodic so it repeats left to right."""
    svg = Svg(T, T)
    water_base(svg, 4)
    pts = [(x, 48 + 5 * math.sin(x / T * 4 * math.pi)) for x in range(-4, T + 5, 4)]
    line = " ".join(f"L{n(x)},{n(y)}" for x, y in pts)
    bank = f"M-4,-4 L{T + 4},-4 L{T + 4},{n(pts[-1][1])} " + " ".join(f"L{n(x)},{n(y)}" for x, y in reversed(pts)) + " Z"
    foam = f"M{n(pts[0][0])},{n(pts[0][1] + 5)} " + " ".join(f"L{n(x)},{n(y + 5)}" for x, y in pts)
    svg.add(paint(path(foam), "none", PAL["light"], 3, 0.6))
    cp = svg.clip(path(bank))
    inner = Svg(T, T)
    grass_base(inner, 17)
    svg.defs.extend(inner.defs)
    svg.add(f'<g clip-path="{cp}">' + "".join(inner.body) + "</g>")
    # Earth lip under the grass.
    lip = f"M{n(pts[0][0])},{n(pts[0][1] - 4)} " + " ".join(f"L{n(x)},{n(y - 4)}" for x, y in pts)
    svg.add(paint(path(lip + " " + " ".join(f"L{n(x)},{n(y)}" for x, y in reversed(pts)) + " Z"), PAL["wood"]))
    svg.add(paint(path(f"M{n(pts[0][0])},{n(pts[0][1])} " + line), "none", OUT, 2))
    return svg


@image("Tile_Wall.png")
def tile_wall():
    """Front face of a stone wall: staggered blocks, repeating both ways."""
    svg = Svg(T, T)
    mortar = darker(PAL["stone"], 0.45)
    svg.add(paint(rect(0, 0, T, T), mortar))
    r = Rand(21)
    for row in range(4):
        y0 = row * 30
        off = 0 if row % 2 == 0 else -20
        for k in range(3):
            x0 = off + k * 40
            c = mix(darker(PAL["stone"], 0.08), lighter(PAL["stone"], 0.15), r.uniform(0, 1))
            for dx in (0, T):
                if x0 + dx < T:
                    svg.add(paint(rect(x0 + dx + 1.5, y0 + 1.5, 37, 27, 4), c))
                    svg.add(paint(rect(x0 + dx + 3, y0 + 2.5, 33, 3, 1.5), lighter(c, 0.3), opacity=0.8))
                    svg.add(paint(rect(x0 + dx + 3, y0 + 23, 33, 4, 1.5), darker(c, 0.2), opacity=0.8))
    return svg


@image("Tile_WallTop.png")
def tile_wall_top():
    """The walkway on top of a wall: a capstone band over the wall face."""
    svg = Svg(T, T)
    base = svg
    face = tile_wall()
    base.defs.extend(face.defs)
    base.body.extend(face.body)
    cap = lighter(PAL["stone"], 0.12)
    svg.add(paint(rect(-2, 0, T + 4, 46), cap))
    for k in range(3):
        svg.add(paint(rect(k * 40 + 1.5, 4, 37, 34, 5), lighter(cap, 0.08), darker(PAL["stone"], 0.3), 1.5))
    svg.add(paint(rect(-2, 38, T + 4, 10), darker(PAL["stone"], 0.35)))
    svg.add(paint(path(f"M-2,48 L{T + 2},48"), "none", OUT, 2))
    return svg


def cliff_face(svg, y0):
    """Rock face: rows of rounded, irregular boulders in a dark seam, lit from the top left.
    Boulders that cross the left or right edge are drawn again on the other side; rows have a
    fixed height so the face also repeats from top to bottom."""
    rock = mix(PAL["stone"], PAL["wood"], 0.4)
    svg.add(paint(rect(0, y0, T, T - y0), darker(rock, 0.5)))
    r = Rand(31)
    rows = [(0, 40), (40, 40), (80, 40)]
    for ri, (top, h) in enumerate(rows):
        if top + h <= y0:
            continue
        k = 3 if ri % 2 else 4
        weights = [r.uniform(0.8, 1.3) for _ in range(k)]
        x = -r.uniform(4, 24)
        cuts = []
        for wgt in weights:
            w = T * wgt / sum(weights)
            cuts.append((x, w))
            x += w
        for bx, bw in cuts:
            c = mix(rock, lighter(rock, 0.15) if r.next() < 0.5 else darker(rock, 0.12), r.uniform(0.3, 1))
            j = [r.uniform(-3, 3) for _ in range(6)]
            for dx in (0, -T, T):
                x0 = bx + dx
                if x0 > T or x0 + bw < 0:
                    continue
                pts = [
                    (x0 + 2, top + 6 + j[0]), (x0 + bw * 0.5, top + 2 + j[1]), (x0 + bw - 2, top + 5 + j[2]),
                    (x0 + bw - 1, top + h - 6 + j[3]), (x0 + bw * 0.5, top + h - 1), (x0 + 2, top + h - 5 + j[4]),
                ]
                shape = smooth(pts)
                svg.add(paint(shape, c))
                shade(svg, shape, ellipse(x0 + bw * 0.75, top + h, bw * 0.6, h * 0.45), darker(rock, 0.4), 0.5)
                cp = svg.clip(shape)
                svg.add(f'<g clip-path="{cp}">' + paint(shape, "none", lighter(c, 0.35), 3, 0.6) + move(paint(shape, c), 1.5, 2) + "</g>")
                svg.add(paint(shape, "none", darker(rock, 0.55), 1.5))
    if y0 > 0:
        svg.add(paint(rect(0, 0, T, y0), darker(rock, 0.5)))


@image("Tile_Cliff.png")
def tile_cliff():
    svg = Svg(T, T)
    cliff_face(svg, 0)
    return svg


@image("Tile_CliffTop.png")
def tile_cliff_top():
    """The upper edge of a cliff: grass, a ragged lip with its outline, the rock face below."""
    svg = Svg(T, T)
    cliff_face(svg, 40)
    pts = [(x, 44 + 4 * math.sin(x / T * 6 * math.pi) + 2 * math.sin(x / T * 2 * math.pi)) for x in range(-4, T + 5, 4)]
    edge = " ".join(f"L{n(x)},{n(y)}" for x, y in pts)
    top = f"M-4,-4 L{T + 4},-4 " + " ".join(f"L{n(x)},{n(y)}" for x, y in reversed(pts)) + " Z"
    inner = Svg(T, T)
    grass_base(inner, 41)
    svg.defs.extend(inner.defs)
    cp = svg.clip(path(top))
    svg.add(paint(path(f"M{n(pts[0][0])},{n(pts[0][1] + 6)} " + " ".join(f"L{n(x)},{n(y + 6)}" for x, y in pts)), "none", "#000000", 6, 0.18))
    svg.add(f'<g clip-path="{cp}">' + "".join(inner.body) + "</g>")
    svg.add(paint(path(f"M{n(pts[0][0])},{n(pts[0][1])} " + edge), "none", OUT, 2))
    return svg


# ---------------------------------------------------------------------------------------------
# Props (bottom-anchored)


def ground_shadow(svg, cx, cy, rx, ry):
    svg.add(paint(ellipse(cx, cy, rx, ry), "#000000", opacity=0.22))


@image("Prop_Tree.png")
def prop_tree():
    w, h = 200, 270
    svg = Svg(w, h)
    ground_shadow(svg, 100, 258, 70, 11)
    trunk = path("M86,262 Q90,200 84,168 L116,168 Q110,200 114,262 Q100,268 86,262 Z")
    outlined(svg, trunk, svg.linear([(0, lighter(PAL["wood"], 0.15)), (1, darker(PAL["wood"], 0.2))], 0, 0, 1, 0))
    blobs = [(62, 140, 50), (138, 140, 50), (100, 100, 62), (70, 82, 40), (132, 80, 42), (100, 160, 44)]
    canopy = "".join(circle(x, y, r) for x, y, r in blobs)
    grad = svg.radial([(0, lighter(PAL["grass"], 0.2)), (0.7, PAL["grass"]), (1, PAL["grass_dark"])], 0.42, 0.35, 0.7)
    for x, y, r in blobs:
        svg.add(paint(circle(x, y, r + 1), "none", OUT, 4))
    for x, y, r in blobs:
        svg.add(paint(circle(x, y, r), grad))
    cp = svg.clip("<g>" + canopy + "</g>")
    svg.add(f'<g clip-path="{cp}">' + paint(ellipse(120, 190, 110, 60), PAL["grass_dark"], opacity=0.6) + "</g>")
    for x, y, r in ((80, 70, 14), (112, 58, 12), (58, 120, 10), (124, 112, 13)):
        svg.add(paint(path(f"M{x - r},{y} Q{x},{y - r} {x + r},{y}"), "none", lighter(PAL["grass"], 0.4), 3, 0.8))
    return svg


@image("Prop_Bush.png")
def prop_bush():
    w, h = 110, 80
    svg = Svg(w, h)
    ground_shadow(svg, 55, 72, 46, 7)
    blobs = [(32, 50, 24), (78, 50, 24), (55, 38, 28)]
    grad = svg.radial([(0, lighter(PAL["grass"], 0.15)), (1, PAL["grass_dark"])], 0.4, 0.3, 0.8)
    for x, y, r in blobs:
        svg.add(paint(circle(x, y, r + 1), "none", OUT, 4))
    for x, y, r in blobs:
        svg.add(paint(circle(x, y, r), grad))
    for x, y in ((40, 36), (64, 28), (78, 44)):
        svg.add(paint(circle(x, y, 3.5), "#D9473B", OUT, 1.2))
    svg.add(paint(path("M36,30 Q50,18 64,24"), "none", lighter(PAL["grass"], 0.4), 3, 0.8))
    return svg


def house(variant):
    w, h = 320, 330
    svg = Svg(w, h)
    wall_c = ("#E8D2A6", "#D9C3A0", "#EAD9BC")[variant]
    roof_c = (PAL["roof"], mix(PAL["roof"], PAL["violet"], 0.35), mix(PAL["roof"], PAL["wood"], 0.4))[variant]
    ground_shadow(svg, 160, 318, 150, 12)
    walls = rect(40, 160, 240, 160, 4)
    outlined(svg, walls, svg.linear([(0, lighter(wall_c, 0.1)), (1, darker(wall_c, 0.08))]))
    # timber frame
    for x in (40, 158, 276):
        svg.add(paint(rect(x, 160, 6, 160), PAL["wood"], OUT, 1.5))
    svg.add(paint(rect(40, 230, 240, 6), PAL["wood"], OUT, 1.5))
    # door
    door = path("M132,320 L132,262 Q160,236 188,262 L188,320 Z")
    outlined(svg, door, svg.linear([(0, lighter(PAL["wood"], 0.1)), (1, darker(PAL["wood"], 0.25))]))
    svg.add(paint(path("M160,250 L160,320"), "none", darker(PAL["wood"], 0.4), 2))
    svg.add(paint(circle(178, 292, 3), "#E8C35A", OUT, 1.2))
    # windows
    for x in (72, 210):
        svg.add(paint(rect(x, 250, 40, 36, 4), svg.linear([(0, PAL["light"]), (1, "#E8B85A")]), OUT))
        svg.add(paint(path(f"M{x + 20},250 L{x + 20},286 M{x},268 L{x + 40},268"), "none", PAL["wood"], 3))
        svg.add(paint(rect(x - 4, 286, 48, 6, 2), PAL["wood"], OUT, 1.5))
    # roof with shingles
    roof = path("M14,172 L160,40 L306,172 Q160,186 14,172 Z")
    outlined(svg, roof, svg.linear([(0, lighter(roof_c, 0.12)), (1, darker(roof_c, 0.15))]))
    cp = svg.clip(roof)
    rows = "".join(
        paint(path(f"M0,{y} " + " ".join(f"Q{x + 10},{y + 8} {x + 20},{y}" for x in range(0, 320, 20))), "none", darker(roof_c, 0.3), 2)
        for y in range(70, 180, 20)
    )
    svg.add(f'<g clip-path="{cp}">{rows}{paint(path("M160,40 L306,172 L306,40 Z"), "#000000", opacity=0.12)}</g>')
    if variant == 0:
        chim = rect(214, 62, 28, 54, 2)
        outlined(svg, chim, PAL["stone"])
        svg.add(paint(rect(210, 58, 36, 10, 2), darker(PAL["stone"], 0.2), OUT, 1.5))
    elif variant == 1:
        svg.add(paint(circle(160, 120, 16), svg.linear([(0, PAL["light"]), (1, "#E8B85A")]), OUT))
        svg.add(paint(path("M160,104 L160,136 M144,120 L176,120"), "none", PAL["wood"], 3))
    else:
        svg.add(paint(rect(150, 96, 20, 30, 3), PAL["wood"], OUT, 1.5))
    return svg


for _v, _name in enumerate(("Prop_HouseRed.png", "Prop_HouseViolet.png", "Prop_HouseBrown.png")):
    IMAGES[_name] = ("data/Images", (lambda v: lambda: house(v))(_v))


@image("Prop_Sign.png")
def prop_sign():
    svg = Svg(96, 104)
    ground_shadow(svg, 48, 98, 24, 5)
    outlined(svg, rect(42, 40, 12, 60, 3), PAL["wood"])
    board = rect(8, 10, 80, 46, 6)
    outlined(svg, board, svg.linear([(0, lighter(PAL["wood"], 0.3)), (1, PAL["wood"])]))
    for y in (24, 33, 42):
        svg.add(paint(path(f"M20,{y} L76,{y}"), "none", darker(PAL["wood"], 0.45), 3))
    for x, y in ((14, 16), (82, 16), (14, 50), (82, 50)):
        svg.add(paint(circle(x, y, 2), PAL["stone"]))
    return svg


@image("Prop_Barrel.png")
def prop_barrel():
    svg = Svg(72, 88)
    ground_shadow(svg, 36, 82, 30, 6)
    body = path("M10,16 Q4,46 10,76 Q36,88 62,76 Q68,46 62,16 Q36,8 10,16 Z")
    outlined(svg, body, svg.linear([(0, darker(PAL["wood"], 0.2)), (0.35, lighter(PAL["wood"], 0.2)), (1, darker(PAL["wood"], 0.3))], 0, 0, 1, 0))
    for y in (26, 64):
        svg.add(paint(path(f"M7,{y} Q36,{y + 8} 65,{y}"), "none", PAL["stone"], 5))
        svg.add(paint(path(f"M7,{y} Q36,{y + 8} 65,{y}"), "none", OUT, 1.2))
    outlined(svg, ellipse(36, 16, 26, 7), lighter(PAL["wood"], 0.1), rim=False)
    svg.add(paint(ellipse(36, 16, 18, 4), darker(PAL["wood"], 0.2)))
    return svg


def pot_body(svg):
    body = path("M20,20 Q6,34 10,52 Q16,66 34,66 Q52,66 58,52 Q62,34 48,20 Z")
    clay = "#C9764A"
    outlined(svg, body, svg.radial([(0, lighter(clay, 0.25)), (1, darker(clay, 0.2))], 0.35, 0.35, 0.8))
    svg.add(paint(path("M12,42 Q34,50 56,42"), "none", darker(clay, 0.35), 3))
    outlined(svg, rect(18, 12, 32, 10, 4), lighter(clay, 0.1), rim=False)
    svg.add(paint(ellipse(34, 14, 12, 3), darker(clay, 0.45)))


@image("Prop_Pot.png")
def prop_pot():
    svg = Svg(68, 72)
    ground_shadow(svg, 34, 67, 24, 5)
    pot_body(svg)
    return svg


@image("Prop_PotBroken.png")
def prop_pot_broken():
    """The pot's broken texture: shards on the ground, the same clay and width as the pot."""
    svg = Svg(68, 72)
    clay = "#C9764A"
    ground_shadow(svg, 34, 66, 28, 5)
    shards = [
        [(10, 66), (14, 52), (24, 50), (28, 62)],
        [(30, 64), (34, 48), (46, 46), (50, 60), (40, 66)],
        [(50, 66), (56, 56), (62, 60), (60, 66)],
        [(18, 46), (24, 38), (30, 44), (24, 48)],
        [(42, 40), (50, 36), (52, 42)],
    ]
    for i, pts in enumerate(shards):
        outlined(svg, poly(pts), lighter(clay, 0.15) if i % 2 else darker(clay, 0.05), rim=i < 2)
    svg.add(paint(path("M32,56 Q40,58 46,54"), "none", darker(clay, 0.4), 2))
    return svg


@image("Prop_Fence.png")
def prop_fence():
    """One fence segment, 100 units wide: posts at both edges share the seam with the next one."""
    svg = Svg(T, 80)
    svg.add(paint(rect(0, 70, T, 10), "#000000", opacity=0.2))
    for y in (26, 48):
        outlined(svg, rect(-2, y, T + 4, 10, 2), svg.linear([(0, lighter(PAL["wood"], 0.25)), (1, PAL["wood"])]), rim=False)
    for x in (0, T - 14):
        post = path(f"M{x + 1},78 L{x + 1},14 L{x + 7},6 L{x + 13},14 L{x + 13},78 Z")
        outlined(svg, post, svg.linear([(0, lighter(PAL["wood"], 0.2)), (1, darker(PAL["wood"], 0.15))], 0, 0, 1, 0))
    return svg


@image("Prop_FenceSide.png")
def prop_fence_side():
    """A fence running up the screen, seen from the side: a post and two rails 100 units long;
    stacked end to end the rails continue."""
    svg = Svg(28, T)
    svg.add(paint(rect(10, 0, 14, T), "#000000", opacity=0.15))
    for x in (6, 16):
        outlined(svg, rect(x, -2, 7, T + 4, 2), svg.linear([(0, lighter(PAL["wood"], 0.25)), (1, PAL["wood"])], 0, 0, 1, 0), rim=False)
    post = path("M4,118 L4,54 L14,46 L24,54 L24,118 Z")
    outlined(svg, post, svg.linear([(0, lighter(PAL["wood"], 0.2)), (1, darker(PAL["wood"], 0.15))], 0, 0, 1, 0))
    return svg


# ---------------------------------------------------------------------------------------------
# Menus, prompts and shots


def panel(svg, x, y, w, h, r=24, alpha=0.9):
    svg.add(paint(rect(x + 3, y + 6, w, h, r), "#000000", opacity=0.3))
    svg.add(paint(rect(x, y, w, h, r), PAL["panel"], OUT, 3, alpha))
    svg.add(paint(rect(x + 8, y + 8, w - 16, h - 16, r - 6), "none", PAL["text"], 2, 0.35))


@image("UI_BackdropTitle.png")
def ui_backdrop_title():
    """Title backdrop, 1920 x 1080 (the whole title screen): sky, hills, the village, the pond.
    Drawn on a 960 x 540 grid and scaled by two, with the outline kept at 2 pixels."""
    svgkit.STROKE_SCALE[0] = 2.0
    try:
        svg = title_backdrop()
    finally:
        svgkit.STROKE_SCALE[0] = 1.0
    svg.w, svg.h = 1920, 1080
    svg.body = ['<g transform="scale(2)">'] + svg.body + ["</g>"]
    return svg


def title_backdrop():
    svg = Svg(960, 540)
    svg.add(paint(rect(0, 0, 960, 540), svg.linear([(0, "#F7D9A8"), (0.55, "#F3B98A"), (1, "#D98A7A")])))
    svg.add(paint(circle(700, 170, 100), PAL["light"], opacity=0.25))
    svg.add(paint(circle(700, 170, 70), PAL["light"], opacity=0.85))
    for cx, cy, k in ((170, 110, 1.0), (470, 64, 0.8), (840, 118, 1.1)):  # clouds
        for dx, dy, r in ((-34, 6, 20), (-10, -6, 28), (20, 0, 24), (44, 8, 16)):
            svg.add(paint(ellipse(cx + dx * k, cy + dy * k, r * k * 1.3, r * k), "#FFF8EA", opacity=0.75))
    for x, y in ((300, 150), (322, 140), (560, 120)):  # birds
        svg.add(paint(path(f"M{x - 8},{y} q4,-5 8,0 q4,-5 8,0"), "none", PAL["outline"], 1.5, 0.7))
    hills = [
        (mix(PAL["violet"], "#F3B98A", 0.55), 300, 40, 0.9),
        (mix(PAL["grass_dark"], PAL["violet"], 0.3), 350, 30, 1.7),
        (PAL["grass_dark"], 400, 24, 2.4),
    ]
    for c, base, amp, f in hills:
        pts = " ".join(f"L{x},{n(base - amp * math.sin(x / 960 * math.pi * f + f))}" for x in range(0, 961, 20))
        svg.add(paint(path(f"M0,540 {pts} L960,540 Z"), c, OUT, 2))
    # The path winding down from the village to the pond.
    svg.add(paint(path("M250,402 Q300,420 360,430 Q470,446 430,462 Q400,472 470,480 L530,480 Q470,468 500,458 Q540,440 390,424 Q320,414 280,400 Z"), PAL["path"], OUT, 1.5))
    for x, sc, roof in ((170, 1.0, PAL["roof"]), (290, 0.8, mix(PAL["roof"], PAL["violet"], 0.35)), (610, 0.9, mix(PAL["roof"], PAL["wood"], 0.4))):
        svg.add(
            f'<g transform="translate({n(x)},400) scale({n(sc)})">'
            + paint(rect(28, -104, 14, 30, 2), PAL["stone"], OUT, 2)
            + paint(rect(-50, -60, 100, 60, 3), "#E8D2A6", OUT, 2)
            + paint(rect(-50, -60, 30, 60, 3), "#000000", opacity=0.08)
            + paint(path("M-62,-56 L0,-112 L62,-56 Z"), roof, OUT, 2)
            + paint(path("M0,-112 L62,-56 L0,-56 Z"), "#000000", opacity=0.12)
            + paint(rect(-12, -34, 24, 34, 3), PAL["wood"], OUT, 2)
            + "".join(paint(rect(wx, -48, 16, 14, 2), "#FFE29A", OUT, 1.5) for wx in (-40, 24))
            + "</g>"
        )
    for x, y in ((80, 380), (420, 372), (520, 380), (860, 376)):
        svg.add(paint(rect(x + 4, y + 10, 10, 26, 2), PAL["wood"], OUT, 2))
        svg.add(paint(circle(x, y, 34), PAL["grass"], OUT, 2))
        svg.add(paint(circle(x + 22, y + 16, 26), PAL["grass_dark"], OUT, 2))
        svg.add(paint(path(f"M{x - 20},{y - 12} q12,-14 28,-10"), "none", lighter(PAL["grass"], 0.4), 3, 0.8))
    svg.add(paint(path("M0,540 L0,470 Q240,440 480,470 T960,460 L960,540 Z"), svg.linear([(0, PAL["water"]), (1, PAL["water_deep"])]), OUT, 2))
    for x in range(40, 960, 110):
        svg.add(paint(path(f"M{x},{500 + (x % 3) * 8} q12,-6 24,0"), "none", PAL["light"], 2, 0.7))
    for x, y in ((160, 510), (700, 500), (760, 520)):  # lily pads
        svg.add(paint(path(f"M{x},{y} m-14,0 a14,6 0 1,0 28,0 a14,6 0 1,0 -28,0"), "#5E9E48", OUT, 1.5))
    for x in (20, 34, 46, 900, 914, 930):  # reeds
        svg.add(paint(path(f"M{x},{478} q-2,-30 3,-44"), "none", darker(PAL["grass_dark"], 0.45), 2.5))
        svg.add(paint(ellipse(x + 3, 436, 3, 8), PAL["wood"], OUT, 1))
    svg.add(paint(rect(0, 0, 960, 540), svg.radial([(0.6, "#000000", 0), (1, "#2A1F2D", 0.45)], 0.5, 0.5, 0.75)))
    return svg


@image("UI_BackdropPause.png")
def ui_backdrop_pause():
    svg = Svg(640, 720)
    panel(svg, 8, 8, 620, 700)
    return svg


@image("UI_BackdropOptions.png")
def ui_backdrop_options():
    svg = Svg(1000, 820)
    panel(svg, 8, 8, 980, 800)
    return svg


@image("UI_BackdropConfirm.png")
def ui_backdrop_confirm():
    svg = Svg(700, 360)
    panel(svg, 8, 8, 680, 340)
    return svg


@image("UI_TextBox.png")
def ui_text_box():
    svg = Svg(1100, 240)
    panel(svg, 8, 8, 1080, 220, 28)
    svg.add(paint(path("M1040,196 l12,0 l-6,10 Z"), PAL["text"], opacity=0.8))
    return svg


@image("UI_Black.png")
def ui_black():
    """A plain black square for fades and full-screen covers."""
    svg = Svg(16, 16)
    svg.add(paint(rect(0, 0, 16, 16), "#000000"))
    return svg


def button(w, h, light):
    svg = Svg(w, h)
    top = mix(PAL["panel"], PAL["light"], 0.2 if light else 0.08)
    svg.add(paint(rect(2, 6, w - 4, h - 8, h / 3), "#000000", opacity=0.35))
    svg.add(paint(rect(2, 2, w - 4, h - 8, h / 3), svg.linear([(0, top), (1, PAL["panel"])]), OUT, 3))
    svg.add(paint(rect(10, 8, w - 20, (h - 8) * 0.35, h / 5), PAL["light"], opacity=0.12))
    if light:
        svg.add(paint(rect(5, 5, w - 10, h - 14, h / 3 - 3), "none", "#F2C94C", 3))
    return svg


IMAGES["UI_Button.png"] = ("data/Images", lambda: button(480, 104, False))
IMAGES["UI_ButtonSelected.png"] = ("data/Images", lambda: button(480, 104, True))


def small_button(sign):
    svg = button(88, 88, False)
    svg.add(paint(rect(24, 38, 40, 10, 3), PAL["text"], OUT, 1.5))
    if sign == "+":
        svg.add(paint(rect(39, 23, 10, 40, 3), PAL["text"], OUT, 1.5))
        svg.add(paint(rect(25, 39, 38, 8, 2), PAL["text"]))
    return svg


IMAGES["UI_Plus.png"] = ("data/Images", lambda: small_button("+"))
IMAGES["UI_Minus.png"] = ("data/Images", lambda: small_button("-"))


@image("UI_SliderTrack.png")
def ui_slider_track():
    """200 units of knob travel plus the ends."""
    svg = Svg(280, 28)
    svg.add(paint(rect(2, 6, 276, 16, 8), darker(PAL["panel"], 0.3), OUT, 2))
    svg.add(paint(rect(8, 10, 264, 5, 2.5), PAL["text"], opacity=0.25))
    return svg


@image("UI_SliderKnob.png")
def ui_slider_knob():
    svg = Svg(40, 60)
    outlined(svg, rect(4, 4, 32, 52, 10), svg.linear([(0, lighter("#F2C94C", 0.2)), (1, "#D9A23A")]))
    for y in (22, 30, 38):
        svg.add(paint(path(f"M13,{y} L27,{y}"), "none", darker("#D9A23A", 0.4), 2))
    return svg


def check_box(on):
    svg = Svg(96, 96)
    svg.add(paint(rect(6, 10, 84, 82, 18), "#000000", opacity=0.3))
    fill = svg.linear([(0, "#7CC46A"), (1, PAL["grass_dark"])]) if on else svg.linear([(0, mix(PAL["panel"], PAL["light"], 0.1)), (1, PAL["panel"])])
    svg.add(paint(rect(6, 6, 84, 82, 18), fill, OUT, 3))
    svg.add(paint(rect(13, 13, 70, 68, 13), "none", PAL["text"], 2.5, 0.5 if on else 0.3))
    if on:
        tick = "M26,48 L42,64 L72,30"
        svg.add(paint(path(tick), "none", OUT, 15))
        svg.add(paint(path(tick), "none", PAL["light"], 10))
    return svg


IMAGES["activated.png"] = ("data/Images", lambda: check_box(True))
IMAGES["desactivated.png"] = ("data/Images", lambda: check_box(False))


@image("E.png")
def prompt_e():
    """Keyboard prompt: a key cap with an E drawn as shapes (no font needed)."""
    svg = Svg(80, 80)
    svg.add(paint(rect(6, 10, 68, 66, 14), darker(PAL["light"], 0.45), OUT, 2.5))
    svg.add(paint(rect(6, 4, 68, 62, 14), svg.linear([(0, "#FFFFFF"), (1, PAL["light"])]), OUT, 2.5))
    e = "M27,17 L55,17 L55,25 L36,25 L36,31 L51,31 L51,39 L36,39 L36,45 L55,45 L55,53 L27,53 Z"
    svg.add(paint(path(e), PAL["outline"]))
    return svg


@image("A.png")
def prompt_a():
    """Pad prompt: the round face button with an A drawn as shapes."""
    svg = Svg(80, 80)
    svg.add(paint(circle(40, 44, 34), darker("#4FB35A", 0.4), OUT, 2.5))
    svg.add(paint(circle(40, 39, 34), svg.radial([(0, lighter("#4FB35A", 0.35)), (1, "#3E9A48")], 0.4, 0.3, 0.8), OUT, 2.5))
    a = "M34.5,18 L45.5,18 L58,58 L49,58 L46.5,50 L33.5,50 L31,58 L22,58 Z M36,42 L44,42 L40,28 Z"
    svg.add(paint(path(a), PAL["light"], OUT, 1.5, extra=' fill-rule="evenodd"'))
    return svg


@image("Water_Projectile.png")
def water_projectile():
    svg = Svg(64, 64)
    svg.add(paint(circle(32, 32, 30), svg.radial([(0, PAL["water"], 0.5), (1, PAL["water"], 0)])))
    outlined(svg, circle(32, 32, 19), svg.radial([(0, "#BFEFFF"), (0.5, PAL["water"]), (1, PAL["water_deep"])], 0.38, 0.35, 0.7))
    svg.add(paint(ellipse(25, 24, 6, 4), "#FFFFFF", opacity=0.85))
    svg.add(paint(circle(39, 40, 2.5), "#FFFFFF", opacity=0.6))
    return svg


@image("Pickup_Health.png")
def pickup_health():
    """The health pack enemies drop: a red heart in a small glow, standing on its shadow."""
    svg = Svg(64, 72)
    svg.add(paint(ellipse(32, 66, 18, 5), "#000000", opacity=0.25))
    svg.add(paint(circle(32, 32, 30), svg.radial([(0, "#FFF3D6", 0.7), (1, "#FFF3D6", 0)])))
    heart = path("M32,56 Q8,40 10,24 Q12,12 22,12 Q30,12 32,22 Q34,12 42,12 Q52,12 54,24 Q56,40 32,56 Z")
    outlined(svg, heart, svg.radial([(0, "#FF9A8A"), (0.6, "#E0453A"), (1, "#A52A35")], 0.35, 0.3, 0.8))
    svg.add(paint(ellipse(21, 22, 5, 3.5), "#FFFFFF", opacity=0.85))
    svg.add(paint(path("M28,34 L36,34 M32,30 L32,38"), "none", "#FFFFFF", 3, 0.9))
    return svg


@image("VFX_shoot.png")
def vfx_shoot():
    svg = Svg(32, 32)
    svg.add(paint(circle(16, 16, 15), svg.radial([(0, PAL["ember"], 0.6), (1, PAL["ember"], 0)])))
    svg.add(paint(circle(16, 16, 9), svg.radial([(0, "#FFF0B0"), (0.45, "#FFB347"), (1, PAL["ember"])]), OUT, 2))
    svg.add(paint(circle(13, 13, 2.5), "#FFFFFF", opacity=0.85))
    return svg


# ---------------------------------------------------------------------------------------------
# Editor icons


@image("AudioIcon.png", "EditorData")
def audio_icon():
    svg = Svg(64, 64)
    svg.add(paint(rect(2, 2, 60, 60, 12), mix(PAL["panel"], PAL["light"], 0.12), OUT, 2))
    spk = "M12,26 L22,26 L34,14 L34,50 L22,38 L12,38 Z"
    svg.add(paint(path(spk), PAL["water"], OUT, 2))
    for r in (8, 15):
        svg.add(paint(path(f"M{38 + r * 0.2},{32 - r} Q{38 + r * 1.2},32 {38 + r * 0.2},{32 + r}"), "none", PAL["text"], 3))
    return svg


@image("sceneIcon.png", "EditorData")
def scene_icon():
    svg = Svg(64, 64)
    svg.add(paint(rect(2, 2, 60, 60, 12), mix(PAL["panel"], PAL["light"], 0.12), OUT, 2))
    svg.add(paint(path("M10,18 L24,12 L40,18 L54,12 L54,48 L40,54 L24,48 L10,54 Z"), PAL["path"], OUT, 2))
    svg.add(paint(path("M24,12 L24,48 M40,18 L40,54"), "none", darker(PAL["path"], 0.35), 2))
    svg.add(paint(path("M14,40 Q22,30 30,36 T48,24"), "none", PAL["roof"], 2.5, extra=' stroke-dasharray="4 3"'))
    svg.add(paint(circle(48, 24, 3.5), PAL["roof"], OUT, 1.5))
    return svg


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    only = set(argv[2:])
    for name, (folder, fn) in sorted(IMAGES.items()):
        if only and name not in only:
            continue
        svg = fn()
        rasterise(svg.text(), os.path.join(root, folder, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
