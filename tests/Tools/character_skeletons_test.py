#!/usr/bin/python3
"""The committed character skeletons keep the art direction's rules for motion: no more than 30
keys a second, walks of 0.6 to 0.8 s, loops that close without a jump, attacks of 0.35 to 0.5 s
with a held wind-up, deaths that fade out. And the rig builder puts every part where the reference
assembly of the drawn parts has it (that check draws the parts: skipped, 77, without rsvg-convert)."""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPINE = os.path.join(ROOT, "data", "Spine")
TOOLS = os.path.join(ROOT, "tools", "skeletons", "characters")
sys.path.insert(0, TOOLS)
import sheet  # noqa: E402  (poses a skeleton from its JSON)

CHARACTERS = ["Pimlet", "Enemies", "HealthBar", "BlockBubble", "Impact"]


def loops(name):
    """The animations the game plays looping."""
    return (name.startswith(("Idle/", "Walk/", "No_Baston/", "Block/", "Enemy_Combo/Attack/"))
            or "/Idle/" in name or "/Walk/" in name or name == "Block_Bubble")


def load(name):
    with open(os.path.join(SPINE, name, name + ".json")) as f:
        return json.load(f)


def timelines(anim):
    for group in ("bones", "slots"):
        for owner, tls in anim.get(group, {}).items():
            for kind, keys in tls.items():
                yield owner, kind, keys


def duration(anim):
    return max(k.get("time", 0) for _, _, keys in timelines(anim) for k in keys)


class Motion(unittest.TestCase):
    def test_keys_are_at_most_thirty_a_second(self):
        for name in CHARACTERS:
            for anim_name, anim in load(name)["animations"].items():
                for owner, kind, keys in timelines(anim):
                    times = [k.get("time", 0) for k in keys]
                    for a, b in zip(times, times[1:]):
                        self.assertGreaterEqual(b - a, 1 / 30 - 1e-4, f"{name} {anim_name} {owner} {kind} at {a}")

    def test_loops_end_where_they_start(self):
        values = {"rotate": ["value"], "translate": ["x", "y"], "scale": ["x", "y"]}
        for name in CHARACTERS:
            for anim_name, anim in load(name)["animations"].items():
                if not loops(anim_name):
                    continue
                end = duration(anim)
                for bone, tls in anim.get("bones", {}).items():
                    for kind, keys in tls.items():
                        if len(keys) < 2:
                            continue
                        first, last = keys[0], keys[-1]
                        self.assertAlmostEqual(last["time"], end, 4, f"{anim_name} {bone} {kind} ends early")
                        for f in values[kind]:
                            default = 1 if kind == "scale" else 0
                            self.assertAlmostEqual(first.get(f, default), last.get(f, default), 3,
                                                   f"{anim_name} {bone} {kind} {f} jumps at the loop")

    def test_walks_and_attacks_last_as_long_as_the_art_direction_says(self):
        for name in ("Pimlet", "Enemies"):
            for anim_name, anim in load(name)["animations"].items():
                d = duration(anim)
                if "Walk" in anim_name:
                    self.assertTrue(0.6 <= d <= 0.8, f"{anim_name}: {d} s")
                if anim_name.startswith(("Attack/", "Enemy_Basic/Attack/")):
                    self.assertTrue(0.35 <= d <= 0.5, f"{anim_name}: {d} s")
                    # The wind-up is held: two keys of the striking arm close in value before
                    # the fast swing.
                    arm = max(anim["bones"].items(),
                              key=lambda kv: max(abs(k.get("value", 0)) for k in kv[1].get("rotate", [{}])))[1]
                    rot = [k.get("value", 0) for k in arm["rotate"]]
                    swing = max(abs(b - a) for a, b in zip(rot, rot[1:]))
                    held = min(abs(b - a) for a, b in zip(rot[1:], rot[2:]))
                    self.assertLess(held, swing / 4, f"{anim_name}: no held wind-up in {rot}")

    def test_deaths_fall_and_fade_out(self):
        for name in ("Pimlet", "Enemies"):
            skel = load(name)
            for anim_name, anim in skel["animations"].items():
                if "/Death/" not in anim_name and not anim_name.startswith("Death/"):
                    continue
                end = duration(anim)
                self.assertTrue(0.9 <= end <= 1.2, f"{anim_name}: {end} s")
                bones, drawn = sheet.pose(skel, anim, end)
                self.assertEqual([d for d in drawn if d[3] > 0.01], [], f"{anim_name} still shows at its end")
                # Fallen: the body lies, turned most of the way to the ground.
                body = next(b for b, s, _, _ in sheet.pose(skel, anim, 0)[1] if s.endswith("_body"))
                a, b, c, d, _, _ = bones[body]
                self.assertGreater(abs(math.degrees(math.atan2(c, a))), 60, f"{anim_name} does not fall")


@unittest.skipUnless(shutil.which("rsvg-convert"), "needs rsvg-convert")
class Assembly(unittest.TestCase):
    def test_setup_pose_puts_each_part_where_the_drawn_assembly_has_it(self):
        import make_characters
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "art", "characters.py"), tmp], check=True,
                           stdout=subprocess.DEVNULL)
            with open(os.path.join(tmp, "parts.json")) as f:
                manifest = json.load(f)["characters"]
            for rig in make_characters.rigs(tmp):
                skel = rig.skeleton()
                bones, _ = sheet.pose(skel, {}, 0)
                slot_bone = {s["name"]: s["bone"] for s in skel["slots"]}
                for tag, (character, assembly) in rig.facing_source.items():
                    entries = manifest[character]["assembly"][assembly]
                    # The facing's first slots are the assembly's entries, in its order.
                    for slot, entry in zip(rig.facing_slots[tag], entries):
                        where = f"{rig.name} {slot}"
                        self.assertTrue(rig.visible[slot].endswith(entry["part"]), where)
                        a, b, c, d, x, y = bones[slot_bone[slot]]
                        self.assertAlmostEqual(x, entry["x"], 2, where)
                        self.assertAlmostEqual(y, entry["y"], 2, where)
                        turn = (math.degrees(math.atan2(c, a)) - entry["rotation"] + 180) % 360 - 180
                        self.assertAlmostEqual(turn, 0, 2, where)


if __name__ == "__main__":
    unittest.main()
