#!/usr/bin/env python3
"""Packs images into atlas pages and writes the skeleton format's text atlas.

The project's one atlas packer: skeleton parts, and later any game art, go through it.

    pack.py OUT_DIR NAME IMAGE.png [IMAGE.png ...] [--padding N] [--extrude N] [--max-size N]
            [--rotate] [--filter Linear]

Each image becomes a region named after its file (without ".png"). Regions are placed on shelves,
tallest first, on the smallest power-of-two page that holds them (up to --max-size; more pages are
made when one is full). --extrude copies each region's edge pixels outward so that filtering at
its border never picks up a neighbour; --padding leaves that many empty pixels beyond the
extrusion. With --rotate a region taller than wide may be stored turned a quarter counter-clockwise
when that uses less height. The output is the same bytes for the same inputs.
"""
import argparse
import os
import struct
import sys
import zlib

# --- PNG (8-bit RGBA, RGB, grey and grey+alpha, non-interlaced) --------------------------------


def read_png(path):
    """Returns (width, height, rows) with rows a list of bytearrays of RGBA pixels, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header, palette, trns = 8, b"", None, None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0:
        raise ValueError(f"{path}: only 8-bit non-interlaced PNG images are read")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        previous = line
        rgba = bytearray(width * 4)
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 6:
                rgba[x * 4:x * 4 + 4] = px
            elif colour == 2:
                rgba[x * 4:x * 4 + 4] = bytes(px) + b"\xff"
            elif colour == 0:
                rgba[x * 4:x * 4 + 4] = bytes([px[0]] * 3) + b"\xff"
            elif colour == 4:
                rgba[x * 4:x * 4 + 4] = bytes([px[0]] * 3 + [px[1]])
            else:
                i = px[0]
                alpha = trns[i] if trns and i < len(trns) else 255
                rgba[x * 4:x * 4 + 4] = bytes(palette[i * 3:i * 3 + 3]) + bytes([alpha])
        rows.append(rgba)
    return width, height, rows


def write_png(path, width, height, rows):
    """Writes RGBA rows (top first) as a PNG; same pixels give the same bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- Packing ---------------------------------------------------------------------------------


def rotate_ccw(width, height, rows):
    """The image turned a quarter counter-clockwise: its top edge becomes the left edge."""
    out = []
    for y in range(width):  # new height = old width
        line = bytearray(height * 4)
        src_x = width - 1 - y
        for x in range(height):
            line[x * 4:x * 4 + 4] = rows[x][src_x * 4:src_x * 4 + 4]
        out.append(line)
    return height, width, out


class Region:
    def __init__(self, name, width, height, rows):
        self.name, self.width, self.height, self.rows = name, width, height, rows
        self.rotated = False
        self.page = self.x = self.y = 0

    def footprint(self):
        return (self.height, self.width) if self.rotated else (self.width, self.height)


def shelf_pack(regions, size, border):
    """Places as many regions as fit on a size x size page; returns the placed ones."""
    x = y = shelf = 0
    placed = []
    for r in regions:
        w, h = r.footprint()
        w, h = w + 2 * border, h + 2 * border
        if w > size or h > size:
            continue
        if x + w > size:
            x, y, shelf = 0, y + shelf, 0
        if y + h > size:
            continue
        r.x, r.y = x + border, y + border
        placed.append(r)
        x += w
        shelf = max(shelf, h)
    return placed


def pack(regions, padding, extrude, max_size, allow_rotate):
    border = extrude + padding
    if allow_rotate:
        for r in regions:
            r.rotated = r.height > r.width
    order = sorted(regions, key=lambda r: (-r.footprint()[1], -r.footprint()[0], r.name))
    pages, left = [], order
    while left:
        size = 16
        while True:
            placed = shelf_pack(left, size, border)
            if len(placed) == len(left) or size >= max_size:
                break
            size *= 2
        if not placed:
            big = left[0]
            raise ValueError(f"region {big.name} ({big.width} x {big.height}) does not fit a {max_size} page")
        # Shrink the height to the smallest power of two that holds what was placed.
        height = size
        while height > 16 and all(r.y + r.footprint()[1] + border <= height // 2 for r in placed):
            height //= 2
        for r in placed:
            r.page = len(pages)
        pages.append((size, height, placed))
        left = [r for r in left if r not in placed]
    return pages


def compose(size, height, placed, extrude):
    rows = [bytearray(size * 4) for _ in range(height)]
    for r in placed:
        w, h, src = (rotate_ccw(r.width, r.height, r.rows) if r.rotated else (r.width, r.height, r.rows))
        for yy in range(-extrude, h + extrude):
            sy = min(max(yy, 0), h - 1)
            line = rows[r.y + yy]
            for xx in range(-extrude, w + extrude):
                sx = min(max(xx, 0), w - 1)
                line[(r.x + xx) * 4:(r.x + xx) * 4 + 4] = src[sy][sx * 4:sx * 4 + 4]
    return rows


def write_atlas(out_dir, name, regions, padding=2, extrude=1, max_size=2048, allow_rotate=False,
                filter_name="Linear"):
    """Packs `regions` (a list of (name, width, height, rows)) and writes NAME.atlas and its pages.

    Returns the list of files written."""
    items = [Region(*r) for r in regions]
    names = [r.name for r in items]
    if len(set(names)) != len(names):
        raise ValueError("two regions share a name")
    pages = pack(items, padding, extrude, max_size, allow_rotate)
    os.makedirs(out_dir, exist_ok=True)
    written, text = [], []
    for index, (size, height, placed) in enumerate(pages):
        page_name = f"{name}.png" if len(pages) == 1 else f"{name}{index + 1}.png"
        write_png(os.path.join(out_dir, page_name), size, height, compose(size, height, placed, extrude))
        written.append(page_name)
        if text:
            text.append("")
        text += [page_name, f"\tsize: {size}, {height}", f"\tfilter: {filter_name}, {filter_name}"]
        for r in sorted(placed, key=lambda r: r.name):
            text += [r.name, f"\tbounds: {r.x}, {r.y}, {r.width}, {r.height}"]
            if r.rotated:
                text.append("\trotate: 90")
    atlas_name = f"{name}.atlas"
    with open(os.path.join(out_dir, atlas_name), "w", newline="\n") as f:
        f.write("\n".join(text) + "\n")
    written.append(atlas_name)
    return written


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out_dir")
    p.add_argument("name")
    p.add_argument("images", nargs="+")
    p.add_argument("--padding", type=int, default=2)
    p.add_argument("--extrude", type=int, default=1)
    p.add_argument("--max-size", type=int, default=2048)
    p.add_argument("--rotate", action="store_true")
    p.add_argument("--filter", default="Linear")
    a = p.parse_args(argv)
    regions = []
    for path in a.images:
        w, h, rows = read_png(path)
        regions.append((os.path.splitext(os.path.basename(path))[0], w, h, rows))
    for f in write_atlas(a.out_dir, a.name, regions, a.padding, a.extrude, a.max_size, a.rotate, a.filter):
        print(os.path.join(a.out_dir, f))


if __name__ == "__main__":
    main(sys.argv[1:])
