#!/usr/bin/env python3
"""Writes the demo scene's images: data/Images/DemoCrate.png (32 x 32 wooden crate with a
transparent rim) and data/Images/DemoGrass.png (16 x 16 grass tile). Run from the repository root;
the outputs are committed.
"""
import struct
import zlib


def write_png(path, w, h, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def crate(x, y):
    if x in (0, 31) or y in (0, 31):
        return (0, 0, 0, 0)
    if x in (1, 2, 29, 30) or y in (1, 2, 29, 30) or abs(x - y) <= 1:
        return (110, 70, 30, 255)
    return (190, 130, 60, 255) if (y // 4) % 2 == 0 else (170, 115, 50, 255)


def grass(x, y):
    shade = ((x * 7 + y * 13) % 5) * 6
    return (40 + shade, 120 + shade, 40, 255)


write_png("data/Images/DemoCrate.png", 32, 32, crate)
write_png("data/Images/DemoGrass.png", 16, 16, grass)
