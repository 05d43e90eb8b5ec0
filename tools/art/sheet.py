#!/usr/bin/python3
"""Lays PNG files out as a labelled grid on one PNG, so a person can judge a set at a glance.

    tools/art/sheet.py OUT.png TITLE FILE.png...

Each cell shows the image at its own size on a checkerboard (so transparency shows) over the
ground colour, with its file name under it. Labels use DejaVu Sans (fonts-dejavu-core).
"""
import base64
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import PAL, Svg, n, paint, rasterise, rect  # noqa: E402


def png_size(data):
    return struct.unpack(">II", data[16:24])


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sheet(out, title, files, max_row=1500, pad=16, label_h=22):
    items = []
    for f in files:
        with open(f, "rb") as fh:
            data = fh.read()
        w, h = png_size(data)
        items.append((os.path.basename(f), data, w, h))
    # Shelf layout: fill rows left to right.
    x, y, row_h = pad, 56, 0
    placed = []
    width = 0
    for name, data, w, h in items:
        cw = max(w, 7 * len(name)) + pad
        if x + cw > max_row and x > pad:
            x, y, row_h = pad, y + row_h, 0
        placed.append((name, data, w, h, x, y, cw))
        x += cw
        width = max(width, x)
        row_h = max(row_h, h + label_h + pad)
    height = y + row_h + pad
    svg = Svg(width + pad, height)
    svg.defs.append(
        '<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#6B6478"/><rect width="8" height="8" fill="#7D7689"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#7D7689"/></pattern>'
    )
    svg.add(paint(rect(0, 0, width + pad, height), PAL["panel"]))
    svg.add(f'<text x="{pad}" y="34" font-family="DejaVu Sans" font-size="22" fill="{PAL["text"]}">{esc(title)}</text>')
    for name, data, w, h, cx, cy, cw in placed:
        ix = cx + (cw - pad - w) / 2
        svg.add(f'<rect x="{n(ix)}" y="{n(cy)}" width="{w}" height="{h}" fill="url(#chk)"/>')
        b64 = base64.b64encode(data).decode("ascii")
        svg.add(f'<image x="{n(ix)}" y="{n(cy)}" width="{w}" height="{h}" href="data:image/png;base64,{b64}"/>')
        svg.add(
            f'<text x="{n(cx + (cw - pad) / 2)}" y="{n(cy + h + 16)}" text-anchor="middle" font-family="DejaVu Sans" '
            f'font-size="12" fill="{PAL["text"]}">{esc(name)}</text>'
        )
    rasterise(svg.text(), out)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    sheet(sys.argv[1], sys.argv[2], sys.argv[3:])
