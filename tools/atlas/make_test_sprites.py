#!/usr/bin/env python3
"""Writes the atlas of the sprite tests (tests/fixtures/atlas): two images with one colour per
quarter (top left red, top right green, bottom left blue, bottom right yellow), one taller than
wide so that the packer stores it turned, one wider than tall.

    make_test_sprites.py [ROOT]   (ROOT: the folder standing for the repository root)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pack  # noqa: E402

QUARTERS = {(0, 0): b"\xff\x00\x00\xff", (1, 0): b"\x00\xff\x00\xff", (0, 1): b"\x00\x00\xff\xff",
            (1, 1): b"\xff\xff\x00\xff"}


def quarters(w, h):
    return [bytearray(b"".join(QUARTERS[(2 * x // w, 2 * y // h)] for x in range(w))) for y in range(h)]


root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(root, "tests", "fixtures", "atlas")
for f in pack.write_atlas(out, "Quarters", [("tall", 16, 32, quarters(16, 32)), ("wide", 32, 16, quarters(32, 16))],
                          padding=2, extrude=1, allow_rotate=True):
    print(os.path.join("tests/fixtures/atlas", f))
