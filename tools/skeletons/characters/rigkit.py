"""Building blocks of the character skeletons: rigs assembled from the parts tools/art/characters.py
draws, and animations written as keyframe tables.

A character is drawn in several facings ("front", "back", "side"); each facing is its own little
bone tree under the root, with its own slots, built from the reference assembly in parts.json (the
parts' pivots become the bones, the assembly's order the draw order). Only one facing shows at a
time: every animation keys every slot's attachment at its start, so an animation never depends on
the one before it. Every animation also keys each bone of its facing at least once, so nothing
posed by another animation stays behind.

Units are the parts' pixels (the game draws the skeletons at scale 1 / 1.2); y is up, rotations
are counter-clockwise in degrees.
"""
import json
import math
import os

KEYS_PER_SECOND = 30  # the fastest keying the art direction allows


def r4(v):
    v = round(float(v), 4)
    return 0.0 if v == 0 else v  # no "-0.0" in the output


class Parts:
    """The parts of one character folder of parts.json."""

    def __init__(self, parts_dir, character):
        with open(os.path.join(parts_dir, "parts.json")) as f:
            manifest = json.load(f)
        self.dir = parts_dir
        self.character = character
        self.parts = manifest["characters"][character]["parts"]
        self.assembly = manifest["characters"][character]["assembly"]


class Rig:
    """Bones, slots and region attachments of one skeleton, and its animations."""

    def __init__(self, name):
        self.name = name
        self.bones = [{"name": "root"}]
        self.bone_index = {"root": 0}
        self.slots = []
        self.attachments = {}  # slot -> {attachment name: attachment}
        self.regions = {}  # region name -> part file
        self.facing_bones = {}  # facing tag -> its bones
        self.facing_slots = {}  # facing tag -> its slots
        self.facing_source = {}  # facing tag -> (character, assembly) it was built from
        self.visible = {}  # slot -> the attachment it shows when its facing is on
        self.animations = {}
        self.events = {}

    def add_bone(self, name, parent="root", x=0.0, y=0.0, rotation=0.0, facing=None, **extra):
        if name in self.bone_index:
            raise ValueError(f"bone {name} twice")
        bone = {"name": name, "parent": parent}
        if x:
            bone["x"] = r4(x)
        if y:
            bone["y"] = r4(y)
        if rotation:
            bone["rotation"] = r4(rotation)
        bone.update(extra)
        self.bone_index[name] = len(self.bones)
        self.bones.append(bone)
        if facing:
            self.facing_bones.setdefault(facing, []).append(name)
        return name

    def region(self, parts, part, prefix):
        """Registers a part's image as a region and returns (region name, attachment template)."""
        info = parts.parts[part]
        region = f"{prefix}{part}"
        self.regions[region] = os.path.join(parts.dir, info["file"])
        w, h = info["width"], info["height"]
        px, py = info["pivot"]
        # The bone sits on the part's pivot; the region's centre is offset from it (y up).
        att = {"path": region, "x": r4(w / 2 - px), "y": r4(py - h / 2), "width": w, "height": h}
        return region, att

    def add_slot(self, name, bone, attachments, shown, facing, setup_visible):
        slot = {"name": name, "bone": bone}
        if setup_visible and shown:
            slot["attachment"] = shown
        self.slots.append(slot)
        self.attachments[name] = attachments
        self.visible[name] = shown
        self.facing_slots.setdefault(facing, []).append(name)

    def add_facing(self, parts, facing, tag, names, parents, prefix="", setup_visible=False, extra_parts=None,
                   assembly_key=None):
        """Builds facing `tag` from the assembly `facing` of `parts`.

        names: one bone/slot name per assembly entry, in the assembly's order (the draw order).
        parents: name -> parent name (default: the facing's root bone, which stands on the ground
          point); the shadow hangs from the root directly so that falls and leans leave it flat.
        extra_parts: name -> [part, ...] more attachments a slot can switch to (hurt faces)."""
        entries = parts.assembly[assembly_key or facing]
        if len(entries) != len(names):
            raise ValueError(f"{parts.character} {facing}: {len(entries)} parts, {len(names)} names")
        root = self.add_bone(tag, facing=tag)
        self.facing_source[tag] = (parts.character, assembly_key or facing)
        world = {}
        for entry, n in zip(entries, names):
            world[n] = (entry["x"], entry["y"], entry["rotation"])
        done = {}

        def make(n):
            if n in done:
                return done[n]
            x, y, rot = world[n]
            parent = parents.get(n)
            if n == "shadow":
                bone = self.add_bone(f"{tag}_{n}", "root", x, y, rot, facing=tag)
            elif parent is None:
                bone = self.add_bone(f"{tag}_{n}", root, x, y, rot, facing=tag)
            else:
                pbone = make(parent)
                px, py, prot = world[parent]
                a = math.radians(-prot)
                dx, dy = x - px, y - py
                lx, ly = dx * math.cos(a) - dy * math.sin(a), dx * math.sin(a) + dy * math.cos(a)
                bone = self.add_bone(f"{tag}_{n}", pbone, lx, ly, rot - prot, facing=tag)
            done[n] = bone
            return bone

        for n in names:
            make(n)
        for entry, n in zip(entries, names):
            region, att = self.region(parts, entry["part"], prefix)
            attachments = {region: att}
            for extra in (extra_parts or {}).get(n, []):
                r2, a2 = self.region(parts, extra, prefix)
                attachments[r2] = a2
            self.add_slot(f"{tag}_{n}", f"{tag}_{n}", attachments, region, tag, setup_visible)
        return root

    def add_animation(self, name, anim, facing, hide=(), swap=None):
        """Adds `anim` (an Anim) as `name`, showing facing `facing` (None: every slot keeps its own
        attachment) without the slots in `hide`; `swap` maps a slot to another of its attachments."""
        if name in self.animations:
            raise ValueError(f"animation {name} twice")
        swap = swap or {}
        if facing is not None:
            for slot in self.slots:
                n = slot["name"]
                shown = n in self.facing_slots[facing] and n not in hide
                anim.slot_keys(n, "attachment").insert(0, {"time": 0, "name": swap.get(n, self.visible[n]) if shown else None})
                if shown and "rgba" not in anim.slots.get(n, {}):
                    anim.rgba(n, [(0, "ffffffff")])
            for bone in self.facing_bones[facing]:
                timelines = anim.bones.setdefault(bone, {})
                timelines.setdefault("rotate", [{"time": 0, "value": 0}])
                timelines.setdefault("translate", [{"time": 0, "x": 0, "y": 0}])
                timelines.setdefault("scale", [{"time": 0, "x": 1, "y": 1}])
        for bone in anim.bones:
            if bone not in self.bone_index:
                raise ValueError(f"{name}: no bone {bone}")
        self.animations[name] = anim.to_json()
        for e in anim.events:
            self.events[e["name"]] = {}

    def skeleton(self):
        skins = [{"name": "default", "attachments": {s: dict(sorted(a.items())) for s, a in self.attachments.items()}}]
        out = {"bones": self.bones, "slots": self.slots, "skins": skins}
        if self.events:
            out["events"] = {e: {} for e in sorted(self.events)}
        out["animations"] = self.animations
        return out

    def description(self, output):
        return {"name": self.name, "output": output,
                "parts": {r: {"file": f} for r, f in sorted(self.regions.items())},
                "skeleton": self.skeleton(), "atlas": {"padding": 2, "extrude": 1}}


# --- Keyframe tables -----------------------------------------------------------------------------

# Eases from one key to the next, as the two inner control points of the Bezier curve in
# fractions of the step's time and value.
EASES = {
    "io": (1 / 3, 0.0, 2 / 3, 1.0),  # slow out of one pose and into the next
    "out": (0.15, 0.55, 0.5, 1.0),  # fast start, settling: strikes, recoils
    "in": (0.5, 0.0, 0.85, 0.45),  # slow start, gathering speed: falls, wind-ups
}


def curve(t0, t1, values0, values1, ease):
    if ease == "linear":
        return None
    if ease == "stepped":
        return "stepped"
    cx1, cy1, cx2, cy2 = EASES[ease]
    out = []
    for v0, v1 in zip(values0, values1):
        out += [r4(t0 + (t1 - t0) * cx1), r4(v0 + (v1 - v0) * cy1), r4(t0 + (t1 - t0) * cx2), r4(v0 + (v1 - v0) * cy2)]
    return out


class Anim:
    """One animation: tables of (time, value..., [ease]) per bone and slot, and events.

    rotate: degrees added to the bone's setup rotation; translate: offset from its setup place;
    scale: factors of its setup scale. A key's ease shapes the step to the next key ("io" when
    none is given)."""

    def __init__(self, duration):
        self.duration = duration
        self.bones = {}
        self.slots = {}
        self.events = []

    def _table(self, bone, kind, keys, fields):
        out = []
        for i, key in enumerate(keys):
            ease = key[-1] if isinstance(key[-1], str) else "io"
            t, values = key[0], [k for k in key[1:] if not isinstance(k, str)]
            if t < 0 or t > self.duration + 1e-9:
                raise ValueError(f"{bone} {kind}: key at {t} outside 0..{self.duration}")
            k = {"time": r4(t)}
            for f, v in zip(fields, values):
                k[f] = r4(v)
            if i + 1 < len(keys):
                nxt = keys[i + 1]
                nv = [v for v in nxt[1:] if not isinstance(v, str)]
                c = curve(t, nxt[0], values, nv, ease)
                if c is not None:
                    k["curve"] = c
            out.append(k)
        self.bones.setdefault(bone, {})[kind] = out
        return self

    def rot(self, bone, keys):
        return self._table(bone, "rotate", [(k[0], *k[1:]) for k in keys], ["value"])

    def move(self, bone, keys):
        return self._table(bone, "translate", keys, ["x", "y"])

    def scale(self, bone, keys):
        return self._table(bone, "scale", keys, ["x", "y"])

    def slot_keys(self, slot, kind):
        return self.slots.setdefault(slot, {}).setdefault(kind, [])

    def rgba(self, slot, keys):
        self.slots.setdefault(slot, {})["rgba"] = [{"time": r4(t), "color": c} for t, c in keys]
        return self

    def fade(self, slots, t0, t1):
        for s in slots:
            self.rgba(s, [(0, "ffffffff"), (t0, "ffffffff"), (t1, "ffffff00")])
        return self

    def event(self, t, name):
        self.events.append({"time": r4(t), "name": name})
        return self

    def to_json(self):
        out = {}
        if self.slots:
            out["slots"] = {s: dict(sorted(t.items())) for s, t in sorted(self.slots.items())}
        out["bones"] = {b: dict(sorted(t.items())) for b, t in sorted(self.bones.items())}
        if self.events:
            out["events"] = sorted(self.events, key=lambda e: e["time"])
        # The animation's length is its last key: make sure the full duration is there.
        end = max([k["time"] for tls in out["bones"].values() for keys in tls.values() for k in keys] +
                  [k["time"] for tls in out.get("slots", {}).values() for keys in tls.values() for k in keys] + [0])
        if end < self.duration - 1e-9:
            first = next(iter(sorted(self.bones)))
            tl = out["bones"][first].setdefault("rotate", [{"time": 0, "value": 0}])
            last = dict(tl[-1])
            last.pop("curve", None)
            last["time"] = r4(self.duration)
            tl.append(last)
        return out


def loop(keys, duration):
    """Closes a looping table: the key at `duration` repeats the first."""
    first = keys[0]
    return list(keys) + [(duration, *[v for v in first[1:] if not isinstance(v, str)])]
