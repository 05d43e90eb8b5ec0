#!/usr/bin/python3
"""The committed images, as the game uses them: the names the code looks up exist and decode;
floor tiles are 100 x 100 units (120 pixels) and show no seam where they repeat; props stand on
the bottom edge of their picture. Exit 77 (skip) when numpy is missing."""
import os
import struct
import sys
import unittest
import zlib

try:
    import numpy as np
except ImportError:
    print("SKIPPED: the image checks need numpy (python3-numpy)")
    sys.exit(77)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGES = os.path.join(ROOT, "data", "Images")


def read_png(path):
    """8-bit, non-interlaced PNG to an array (height, width, channels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        size = struct.unpack(">I", data[pos : pos + 4])[0]
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + size]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    if depth != 8 or interlace != 0 or ctype not in (0, 2, 4, 6):
        raise ValueError(f"{path}: depth {depth}, colour type {ctype}, interlace {interlace} not read here")
    ch = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * ch
    rows = np.zeros((h, stride), np.int32)
    prev = np.zeros(stride, np.int32)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = np.frombuffer(raw, np.uint8, stride, y * (stride + 1) + 1).astype(np.int32)
        if f == 0:
            cur = line
        elif f == 2:
            cur = (line + prev) & 255
        else:
            cur = np.zeros(stride, np.int32)
            for i in range(stride):
                a = cur[i - ch] if i >= ch else 0
                b = prev[i]
                c = prev[i - ch] if i >= ch else 0
                if f == 1:
                    p = a
                elif f == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                cur[i] = (line[i] + p) & 255
        rows[y] = cur
        prev = cur
    return rows.reshape(h, w, ch).astype(np.uint8)


def seam_ratio(a, axis):
    """How much the step across the wrap-around edge stands out: the mean colour step between
    the last and first column (axis 1) or row (axis 0), over the 95th percentile of the steps
    between neighbours inside the tile. A seamless tile stays below 1."""
    a = a[:, :, :3].astype(float)
    inner = np.abs(np.diff(a, axis=axis)).mean(axis=(0, 2) if axis == 1 else (1, 2))
    edge = np.abs(a[:, 0] - a[:, -1]).mean() if axis == 1 else np.abs(a[0] - a[-1]).mean()
    return edge / max(np.percentile(inner, 95), 1.0)


REPEAT_BOTH = ["Tile_Grass.png", "Tile_GrassFlowers.png", "Tile_Path.png", "Tile_Stone.png", "Tile_Water.png", "Tile_Wall.png", "Tile_Cliff.png"]
REPEAT_ACROSS = ["Tile_WaterEdge.png", "Tile_PathEdge.png", "Tile_CliffTop.png", "Tile_WallTop.png"]
PROPS = ["Prop_Tree.png", "Prop_Bush.png", "Prop_HouseRed.png", "Prop_HouseViolet.png", "Prop_HouseBrown.png", "Prop_Sign.png",
         "Prop_Barrel.png", "Prop_Pot.png", "Prop_PotBroken.png", "Prop_Fence.png", "Prop_FenceSide.png", "Pickup_Health.png"]


class NamedImages(unittest.TestCase):
    def test_every_image_the_code_names_is_there_and_decodes(self):
        named = [os.path.join(IMAGES, n) for n in
                 ("Default.png", "activated.png", "desactivated.png", "E.png", "A.png", "Water_Projectile.png", "VFX_shoot.png")]
        named += [os.path.join(ROOT, "EditorData", n) for n in ("AudioIcon.png", "sceneIcon.png")]
        for path in named:
            with self.subTest(image=os.path.relpath(path, ROOT)):
                self.assertTrue(os.path.isfile(path), "missing")
                a = read_png(path)
                self.assertGreater(a.shape[0] * a.shape[1], 0)

    def test_the_two_button_states_differ_and_share_a_size(self):
        on, off = read_png(os.path.join(IMAGES, "activated.png")), read_png(os.path.join(IMAGES, "desactivated.png"))
        self.assertEqual(on.shape, off.shape)
        self.assertGreater(np.abs(on.astype(int) - off.astype(int)).mean(), 5)


class Tiles(unittest.TestCase):
    def test_floor_tiles_are_100_units_and_opaque(self):
        for name in REPEAT_BOTH + REPEAT_ACROSS:
            with self.subTest(tile=name):
                a = read_png(os.path.join(IMAGES, name))
                self.assertEqual(a.shape[:2], (120, 120))
                if a.shape[2] == 4:
                    self.assertEqual(int(a[:, :, 3].min()), 255, "a floor tile must cover its square")

    def test_tiles_show_no_seam_where_they_repeat(self):
        for name in REPEAT_BOTH + REPEAT_ACROSS:
            a = read_png(os.path.join(IMAGES, name))
            with self.subTest(tile=name, edge="left-right"):
                self.assertLess(seam_ratio(a, 1), 1.0)
            if name in REPEAT_BOTH:
                with self.subTest(tile=name, edge="top-bottom"):
                    self.assertLess(seam_ratio(a, 0), 1.0)

    def test_the_seam_measure_sees_a_seam(self):
        # A tile with its right half darker does not repeat cleanly; the measure must say so.
        a = read_png(os.path.join(IMAGES, "Tile_Grass.png")).copy()
        a[:, 60:, :3] = (a[:, 60:, :3] * 0.7).astype(np.uint8)
        self.assertGreater(seam_ratio(a, 1), 1.0)


class Props(unittest.TestCase):
    def test_props_stand_on_the_bottom_edge(self):
        # The engine anchors a quad at its bottom middle: a gap under the picture makes it float.
        # The soft ground shadow counts: the prop's foot sits on it.
        for name in PROPS:
            with self.subTest(prop=name):
                a = read_png(os.path.join(IMAGES, name))
                self.assertEqual(a.shape[2], 4)
                solid = np.where((a[:, :, 3] > 40).any(axis=1))[0]
                self.assertGreater(len(solid), 0)
                gap = a.shape[0] - 1 - solid.max()
                self.assertLessEqual(gap, max(3, a.shape[0] // 25), f"{gap} empty rows under the prop")


if __name__ == "__main__":
    unittest.main(verbosity=2)
