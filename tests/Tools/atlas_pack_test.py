#!/usr/bin/env python3
"""The atlas packer (tools/atlas/pack.py): regions apart by their padding, edges extruded, turned
regions holding the image turned a quarter counter-clockwise, the same bytes for the same input,
and PNG images read back as written."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "atlas"))
import pack  # noqa: E402


def image(w, h, seed):
    """Every pixel distinct: (x, y, seed, 255)."""
    return [bytearray(b"".join(bytes([x, y, seed, 255]) for x in range(w))) for y in range(h)]


def pixel(rows, x, y):
    return bytes(rows[y][x * 4:x * 4 + 4])


def read_atlas(path):
    regions, current = {}, None
    for line in open(path).read().splitlines()[3:]:
        line = line.strip()
        if not line:
            continue
        if ":" not in line:
            current = regions.setdefault(line, {"rotate": False})
        elif line.startswith("bounds:"):
            current["bounds"] = [int(v) for v in line[7:].split(",")]
        elif line.startswith("rotate:"):
            current["rotate"] = line.endswith("90")
    return regions


class AtlasPacker(unittest.TestCase):
    def pack(self, images, **options):
        out = tempfile.mkdtemp()
        pack.write_atlas(out, "T", images, **options)
        w, h, rows = pack.read_png(os.path.join(out, "T.png"))
        return out, read_atlas(os.path.join(out, "T.atlas")), rows

    def test_regions_keep_their_pixels_apart_by_padding_with_edges_extruded(self):
        images = [("a", 10, 6, image(10, 6, 1)), ("b", 7, 9, image(7, 9, 2)), ("c", 12, 12, image(12, 12, 3))]
        _, regions, page = self.pack(images, padding=2, extrude=1)
        boxes = []
        for name, w, h, rows in images:
            x, y, bw, bh = regions[name]["bounds"]
            self.assertEqual((bw, bh), (w, h))
            for yy in range(h):
                for xx in range(w):
                    self.assertEqual(pixel(page, x + xx, y + yy), pixel(rows, xx, yy), name)
            # One extruded pixel on every side repeats the edge.
            self.assertEqual(pixel(page, x - 1, y), pixel(rows, 0, 0))
            self.assertEqual(pixel(page, x + w, y + h - 1), pixel(rows, w - 1, h - 1))
            self.assertEqual(pixel(page, x + w, y + h), pixel(rows, w - 1, h - 1))
            boxes.append((x - 3, y - 3, x + w + 3, y + h + 3))
        for i, p in enumerate(boxes):
            for q in boxes[i + 1:]:
                self.assertTrue(p[2] <= q[0] or q[2] <= p[0] or p[3] <= q[1] or q[3] <= p[1], (p, q))

    def test_turned_region_holds_the_image_turned_counter_clockwise(self):
        rows = image(4, 9, 7)
        _, regions, page = self.pack([("tall", 4, 9, rows)], allow_rotate=True)
        r = regions["tall"]
        self.assertTrue(r["rotate"])
        x, y, w, h = r["bounds"]
        self.assertEqual((w, h), (4, 9))  # unturned size, as the format records it
        # Turned a quarter counter-clockwise: the image's top row runs down the left column, its
        # top right corner at the top left.
        for i in range(4):
            self.assertEqual(pixel(page, x, y + i), pixel(rows, 3 - i, 0))
        self.assertEqual(pixel(page, x + 8, y + 3), pixel(rows, 0, 8))

    def test_same_input_same_bytes(self):
        images = [("a", 5, 5, image(5, 5, 1)), ("b", 3, 8, image(3, 8, 2))]
        outputs = []
        for _ in range(2):
            out, _, _ = self.pack(images, allow_rotate=True)
            outputs.append([open(os.path.join(out, f), "rb").read() for f in ("T.png", "T.atlas")])
        self.assertEqual(outputs[0], outputs[1])

    def test_region_larger_than_the_page_is_refused(self):
        with self.assertRaises(ValueError):
            self.pack([("huge", 40, 40, image(40, 40, 1))], max_size=32)


if __name__ == "__main__":
    unittest.main()
