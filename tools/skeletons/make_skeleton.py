#!/usr/bin/env python3
"""Builds a skeleton from a description: parts drawn as SVG, rasterised, packed into an atlas page,
and the skeleton JSON, the text atlas and the .spinedata file that names them.

    make_skeleton.py DESCRIPTION.json [--root REPO_ROOT]

The description is a JSON object:
  "name"      file stem of everything written ("Walker" -> Walker.json, Walker.atlas, Walker.png,
              Walker.spinedata)
  "output"    folder to write into, relative to the repository root
  "dataPath"  (optional) the folder as the game names it in the .spinedata file; default "output"
  "parts"     name -> {"width", "height", "shapes": [...]}: one image each, drawn in a
              width x height box (y down, SVG units = pixels). A shape is one of
                {"rect": [x, y, w, h], "rx": r}, {"ellipse": [cx, cy, rx, ry]},
                {"polygon": [[x, y], ...]}, {"path": "M ..."}
              with any of "fill", "stroke", "stroke-width", "opacity"; or {"file": PNG} for an image
              drawn elsewhere (its own size is used; a relative path is taken from the description's
              folder).
  "skeleton"  the skeleton JSON (bones, slots, skins, events, animations, ...), written through
              unchanged except for attachments that name a "part":
                region: "path" defaults to the part, "width"/"height" to the part's size;
                mesh with "grid": [columns, rows]: a grid over the part's image centred on the
                  attachment's "x", "y" in its slot bone's space (uvs, triangles, hull and
                  vertices are made); with "weights": [{"bone", "from", "to"}, ...] each vertex
                  is bound to those bones with a weight going linearly from "from" at the bottom
                  row to "to" at the top row (the weights of a row should add up to 1).
  "atlas"     (optional) packer options: "padding", "extrude", "rotate", "filter".
The same description gives the same bytes.
"""
import argparse
import copy
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atlas"))
import pack  # noqa: E402

SHAPE_STYLE = ("fill", "stroke", "stroke-width", "opacity", "stroke-linejoin", "stroke-linecap")


def fmt(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def part_svg(part):
    w, h = part["width"], part["height"]
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">']
    for s in part.get("shapes", []):
        style = "".join(f' {k}="{fmt(s[k])}"' for k in SHAPE_STYLE if k in s)
        if "rect" in s:
            x, y, rw, rh = s["rect"]
            rx = s.get("rx", 0)
            out.append(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(rw)}" height="{fmt(rh)}" rx="{fmt(rx)}"{style}/>')
        elif "ellipse" in s:
            cx, cy, rx, ry = s["ellipse"]
            out.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"{style}/>')
        elif "polygon" in s:
            pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in s["polygon"])
            out.append(f'<polygon points="{pts}"{style}/>')
        elif "path" in s:
            out.append(f'<path d="{s["path"]}"{style}/>')
        else:
            raise ValueError(f"unknown shape {s}")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def rasterise(name, part, tmp):
    svg_path = os.path.join(tmp, name + ".svg")
    png_path = os.path.join(tmp, name + ".png")
    with open(svg_path, "w") as f:
        f.write(part_svg(part))
    subprocess.run(["rsvg-convert", "-w", str(part["width"]), "-h", str(part["height"]), "-f", "png", "-o",
                    png_path, svg_path], check=True)
    return pack.read_png(png_path)


# --- Setup pose, for binding weighted meshes --------------------------------------------------


def bone_worlds(bones):
    """World matrices [a, b, c, d, x, y] of the setup pose (bones inheriting normally)."""
    worlds = {}
    for bone in bones:
        r = math.radians(bone.get("rotation", 0))
        sx, sy = bone.get("scaleX", 1), bone.get("scaleY", 1)
        la, lb, lc, ld = math.cos(r) * sx, -math.sin(r) * sy, math.sin(r) * sx, math.cos(r) * sy
        x, y = bone.get("x", 0), bone.get("y", 0)
        if "parent" in bone:
            pa, pb, pc, pd, px, py = worlds[bone["parent"]]
            worlds[bone["name"]] = [pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                    pa * x + pb * y + px, pc * x + pd * y + py]
        else:
            worlds[bone["name"]] = [la, lb, lc, ld, x, y]
    return worlds


def to_world(m, x, y):
    a, b, c, d, wx, wy = m
    return a * x + b * y + wx, c * x + d * y + wy


def to_local(m, x, y):
    a, b, c, d, wx, wy = m
    det = a * d - b * c
    x, y = x - wx, y - wy
    return (d * x - b * y) / det, (a * y - c * x) / det


def grid_mesh(att, part, slot_bone, bones, worlds):
    cols, rows = att.pop("grid")
    weights = att.pop("weights", None)
    w, h = att.get("width", part["width"]), att.get("height", part["height"])
    ox, oy, rot = att.pop("x", 0), att.pop("y", 0), math.radians(att.pop("rotation", 0))
    # Grid points (i, j): i across, j up; boundary first (counter-clockwise), then the inside.
    boundary = [(i, 0) for i in range(cols + 1)] + [(cols, j) for j in range(1, rows + 1)]
    boundary += [(i, rows) for i in range(cols - 1, -1, -1)] + [(0, j) for j in range(rows - 1, 0, -1)]
    inside = [(i, j) for j in range(1, rows) for i in range(1, cols)]
    order = boundary + inside
    index = {p: k for k, p in enumerate(order)}
    uvs, local = [], []
    for i, j in order:
        u, v = i / cols, 1 - j / rows
        uvs += [round(u, 5), round(v, 5)]
        lx, ly = (u - 0.5) * w, (0.5 - v) * h
        local.append((ox + lx * math.cos(rot) - ly * math.sin(rot), oy + lx * math.sin(rot) + ly * math.cos(rot)))
    tris = []
    for j in range(rows):
        for i in range(cols):
            a, b, c, d = index[(i, j)], index[(i + 1, j)], index[(i + 1, j + 1)], index[(i, j + 1)]
            tris += [a, b, c, c, d, a]
    vertices = []
    if weights:
        names = [b["name"] for b in bones]
        for (i, j), (lx, ly) in zip(order, local):
            t = j / rows
            wx, wy = to_world(worlds[slot_bone], lx, ly)
            influences = [(wt, x) for wt, x in ((x["from"] + (x["to"] - x["from"]) * t, x) for x in weights) if wt > 0]
            vertices.append(len(influences))
            for wt, infl in influences:
                bx, by = to_local(worlds[infl["bone"]], wx, wy)
                vertices += [names.index(infl["bone"]), round(bx, 4), round(by, 4), round(wt, 4)]
    else:
        for lx, ly in local:
            vertices += [round(lx, 4), round(ly, 4)]
    att.update({"type": "mesh", "uvs": uvs, "triangles": tris, "vertices": vertices, "hull": len(boundary),
                "width": w, "height": h})


def expand(skeleton, parts):
    skeleton = copy.deepcopy(skeleton)
    bones = skeleton.get("bones", [])
    worlds = bone_worlds(bones)
    slot_bone = {s["name"]: s["bone"] for s in skeleton.get("slots", [])}
    for skin in skeleton.get("skins", []):
        for slot, attachments in skin.get("attachments", {}).items():
            for key, att in attachments.items():
                part_name = att.pop("part", None)
                if part_name is None:
                    continue
                part = parts[part_name]
                att.setdefault("path", part_name)
                if att.get("type", "region") == "mesh":
                    grid_mesh(att, part, slot_bone[slot], bones, worlds)
                else:
                    att.setdefault("width", part["width"])
                    att.setdefault("height", part["height"])
    return skeleton


def part_image(name, part, tmp, base):
    if "file" in part:
        return pack.read_png(os.path.join(base, part["file"]))
    return rasterise(name, part, tmp)


def build(description_path, root):
    with open(description_path) as f:
        desc = json.load(f)
    return build_description(desc, root, os.path.dirname(os.path.abspath(description_path)))


def build_description(desc, root, base="."):
    """Writes the skeleton of a description already read (see the module's header); `base` is
    the folder relative "file" parts are found in. Returns the paths written."""
    name, out = desc["name"], os.path.join(root, desc["output"])
    data_path = desc.get("dataPath", desc["output"]).rstrip("/")
    skeleton = expand(desc["skeleton"], desc["parts"])
    skeleton = {"skeleton": {"hash": name, "spine": "4.1.00", **desc.get("header", {})}, **skeleton}
    opts = desc.get("atlas", {})
    with tempfile.TemporaryDirectory() as tmp:
        images = [(p, *part_image(p, desc["parts"][p], tmp, base)) for p in sorted(desc["parts"])]
    written = pack.write_atlas(out, name, images, opts.get("padding", 2), opts.get("extrude", 1),
                               opts.get("maxSize", 2048), opts.get("rotate", False), opts.get("filter", "Linear"))
    with open(os.path.join(out, name + ".json"), "w", newline="\n") as f:
        json.dump(skeleton, f, indent=2)
        f.write("\n")
    with open(os.path.join(out, name + ".spinedata"), "w", newline="\n") as f:
        json.dump({"atlasFile": f"{data_path}/{name}.atlas", "jsonPath": f"{data_path}/{name}.json"}, f, indent=4)
        f.write("\n")
    return [os.path.join(out, w) for w in written + [name + ".json", name + ".spinedata"]]


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("description")
    p.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    a = p.parse_args(argv)
    for path in build(a.description, os.path.abspath(a.root)):
        print(os.path.relpath(path, os.path.abspath(a.root)))


if __name__ == "__main__":
    main(sys.argv[1:])
