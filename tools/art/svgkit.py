"""Small SVG toolkit shared by the art generators: the palette, gradients, outlined and rim-lit
shapes, and rasterising with rsvg-convert.

Art is drawn at screen density: the cameras show 1600 x 900 world units on a 1920 x 1080 screen,
so one world unit is 1.2 pixels and the dark outline is 2 pixels wide. Every number written into
an SVG is rounded to a fixed number of decimals so the same script gives the same bytes.
"""
import os
import subprocess
import tempfile

PX_PER_UNIT = 1.2
OUTLINE_W = 2.0
# A drawing that is scaled up as a whole sets this to its scale, so its outline stays 2 pixels.
STROKE_SCALE = [1.0]

PAL = {
    "grass": "#6FA84B",
    "grass_dark": "#4E8A3A",
    "path": "#D8B77A",
    "stone": "#9A9AA6",
    "wood": "#8A5A34",
    "roof": "#B5493A",
    "water": "#3FA7C9",
    "water_deep": "#1F6E99",
    "outline": "#2A1F2D",
    "light": "#FFF3D6",
    "ember": "#F0642A",
    "violet": "#4B2F6B",
    "panel": "#2E2438",
    "text": "#F3E6C8",
}


def n(v):
    """A number as SVG text, fixed precision, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def mix(a, b, t):
    """Blend two #RRGGBB colours; t = 0 gives a, 1 gives b."""
    ca = [int(a[i : i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i : i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def lighter(c, t=0.3):
    return mix(c, "#FFFFFF", t)


def darker(c, t=0.3):
    return mix(c, "#000000", t)


class Svg:
    """Collects definitions and body elements; ids are numbered in order of use."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, text):
        self.body.append(text)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        st = "".join(f'<stop offset="{n(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}">{st}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("g")
        st = "".join(
            f'<stop offset="{n(o)}" stop-color="{c}"' + (f' stop-opacity="{n(a)}"' if a != 1 else "") + "/>"
            for o, c, a in ((s + (1,))[:3] for s in stops)
        )
        f = f' fx="{n(fx)}" fy="{n(fy)}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{f}>{st}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, shape):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def text(self):
        d = "".join(self.defs)
        b = "\n".join(self.body)
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{n(self.w)}" height="{n(self.h)}" '
            f'viewBox="0 0 {n(self.w)} {n(self.h)}"><defs>{d}</defs>\n{b}\n</svg>\n'
        )


# Shape builders return the bare element without paint; `paint` adds fill and stroke.


def path(d):
    return f'<path d="{d}"/>'


def ellipse(cx, cy, rx, ry):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}"/>'


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h, r=0):
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(r)}"/>'


def poly(points, closed=True):
    pts = " ".join(f"{n(x)},{n(y)}" for x, y in points)
    return f'<{"polygon" if closed else "polyline"} points="{pts}"/>'


def smooth(points):
    """A closed path through the points with rounded joins (quadratic midpoint spline)."""
    m = len(points)
    mids = [((points[i][0] + points[(i + 1) % m][0]) / 2, (points[i][1] + points[(i + 1) % m][1]) / 2) for i in range(m)]
    d = f"M{n(mids[-1][0])},{n(mids[-1][1])}"
    for i in range(m):
        d += f" Q{n(points[i][0])},{n(points[i][1])} {n(mids[i][0])},{n(mids[i][1])}"
    return path(d + " Z")


def paint(shape, fill="none", stroke=None, width=OUTLINE_W, opacity=None, extra=""):
    attrs = f' fill="{fill}"'
    if stroke == PAL["outline"] and width == OUTLINE_W:
        width = OUTLINE_W / STROKE_SCALE[0]
    if stroke:
        attrs += f' stroke="{stroke}" stroke-width="{n(width)}" stroke-linejoin="round" stroke-linecap="round"'
    if opacity is not None:
        attrs += f' opacity="{n(opacity)}"'
    attrs += extra
    i = shape.index("/>") if shape.endswith("/>") else shape.index(">")
    return shape[:i] + attrs + shape[i:]


def move(shape, dx, dy):
    return f'<g transform="translate({n(dx)},{n(dy)})">{shape}</g>'


def outlined(svg, shape, fill, rim=True, rim_dx=2.5, rim_dy=2.5, rim_color=None, outline=True):
    """The character look: a filled shape, a light rim along its upper left edge (the shape in
    light, covered by itself shifted down-right, clipped to itself), then the dark outline."""
    svg.add(paint(shape, fill))
    if rim:
        cp = svg.clip(shape)
        svg.add(
            f'<g clip-path="{cp}">{paint(shape, "none", rim_color or PAL["light"], 3.2, 0.55)}'
            f"{move(paint(shape, fill), rim_dx * 0.3, rim_dy * 0.3)}</g>"
        )
    if outline:
        svg.add(paint(shape, "none", PAL["outline"]))


def shade(svg, shape, shadow_shape, color, opacity=0.35):
    """A darker area inside a shape (the shadow side), clipped to it."""
    cp = svg.clip(shape)
    svg.add(f'<g clip-path="{cp}">{paint(shadow_shape, color, opacity=opacity)}</g>')


def rasterise(svg_text, out_png, w=None, h=None):
    """rsvg-convert writes the PNG; the SVG goes through a temporary file."""
    os.makedirs(os.path.dirname(out_png) or ".", exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        name = f.name
    try:
        cmd = ["rsvg-convert", "-f", "png", "-o", out_png]
        if w:
            cmd += ["-w", str(w), "-h", str(h)]
        subprocess.run(cmd + [name], check=True)
    finally:
        os.unlink(name)


class Rand:
    """A tiny fixed generator (LCG) so scattered details are the same on every machine."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()
