#!/usr/bin/env python3
"""Writes the engine's default texture, data/Images/Default.png: 32 x 32 opaque white.

Renderables without a texture get it; the frame pass never draws a sprite that shows it.
Run from the repository root; the output is committed.
"""
import struct
import zlib

W = H = 32


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + b"\xff\xff\xff\xff" * W for _ in range(H))
png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9))
png += chunk(b"IEND", b"")
with open("data/Images/Default.png", "wb") as f:
    f.write(png)
