#!/usr/bin/env python3
"""Builds the game's character skeletons from the parts tools/art/characters.py draws.

    make_characters.py [--root REPO_ROOT] [--parts PARTS_DIR]

Without --parts the parts are drawn into a temporary folder first (needs rsvg-convert). Each
skeleton goes to data/Spine/<Name>/ (JSON, text atlas, page image, .spinedata); the paths written
are printed, relative to the root. The same parts give the same bytes.
"""
import argparse
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, ".."))
import make_skeleton  # noqa: E402
import effects  # noqa: E402
import enemies  # noqa: E402
import pimlet  # noqa: E402
from rigkit import Parts  # noqa: E402

REPO = os.path.abspath(os.path.join(here, "..", "..", ".."))


def rigs(parts_dir):
    yield pimlet.build(Parts(parts_dir, "pimlet"))
    yield enemies.build(Parts(parts_dir, "enemy_basic"), Parts(parts_dir, "enemy_combo"))
    yield effects.health_bar(Parts(parts_dir, "healthbar"))
    yield effects.block_bubble(Parts(parts_dir, "vfx"))
    yield effects.impact(Parts(parts_dir, "vfx"))


def build_all(root, parts_dir):
    written = []
    for rig in rigs(parts_dir):
        desc = rig.description(f"data/Spine/{rig.name}")
        written += make_skeleton.build_description(desc, root)
    return written


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", default=REPO)
    p.add_argument("--parts")
    a = p.parse_args(argv)
    root = os.path.abspath(a.root)
    with tempfile.TemporaryDirectory() as tmp:
        parts_dir = a.parts
        if not parts_dir:
            parts_dir = os.path.join(tmp, "parts")
            subprocess.run([sys.executable, os.path.join(REPO, "tools", "art", "characters.py"), parts_dir],
                           check=True, stdout=subprocess.DEVNULL)
        for path in build_all(root, parts_dir):
            print(os.path.relpath(path, root))


if __name__ == "__main__":
    main(sys.argv[1:])
