#!/usr/bin/env python3
"""Contact sheets of skeletons: every animation as a row of frames, posed here from the skeleton
JSON and cut from its atlas page, drawn as one SVG and rasterised with rsvg-convert.

    sheet.py OUT.png SKELETON.json [--frames N] [--scale S] [--cell W H] [--ground X Y]

Frames are spaced evenly from the start to the end of each animation; a frame in which a user
event fires is labelled with the event's name. Poses follow the format's rules for the parts the
game's skeletons use: bones with rotate, translate and scale timelines (linear, stepped and Bezier
keys), slot attachment and colour timelines, region attachments.
"""
import argparse
import base64
import math
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape


def load_json(path):
    import json
    with open(path) as f:
        return json.load(f)


def read_atlas(path):
    regions, page = {}, None
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f]
    current = None
    for line in lines:
        if not line.strip():
            page = None
            continue
        if line.startswith("\t") or ":" in line and not line.endswith(".png"):
            key, value = [s.strip() for s in line.split(":", 1)]
            if current and key == "bounds":
                current["bounds"] = [int(v) for v in value.split(",")]
            continue
        if page is None:
            page = line.strip()
            current = None
        else:
            current = {"page": page}
            regions[line.strip()] = current
    return regions


def bezier_at(t, t0, v0, t1, v1, c):
    """The value at time t of the step from (t0, v0) to (t1, v1) along the curve c."""
    cx1, cy1, cx2, cy2 = c
    lo, hi = 0.0, 1.0
    for _ in range(40):
        s = (lo + hi) / 2
        x = (1 - s) ** 3 * t0 + 3 * (1 - s) ** 2 * s * cx1 + 3 * (1 - s) * s * s * cx2 + s ** 3 * t1
        if x < t:
            lo = s
        else:
            hi = s
    s = (lo + hi) / 2
    return (1 - s) ** 3 * v0 + 3 * (1 - s) ** 2 * s * cy1 + 3 * (1 - s) * s * s * cy2 + s ** 3 * v1


def sample(keys, t, fields, default):
    if not keys:
        return default
    if t <= keys[0].get("time", 0):
        return [keys[0].get(f, d) for f, d in zip(fields, default)]
    for i in range(len(keys) - 1):
        k0, k1 = keys[i], keys[i + 1]
        t0, t1 = k0.get("time", 0), k1.get("time", 0)
        if t0 <= t < t1:
            out = []
            for n, (f, d) in enumerate(zip(fields, default)):
                v0, v1 = k0.get(f, d), k1.get(f, d)
                c = k0.get("curve")
                if c == "stepped":
                    out.append(v0)
                elif isinstance(c, list):
                    out.append(bezier_at(t, t0, v0, t1, v1, c[4 * n:4 * n + 4]))
                else:
                    out.append(v0 + (v1 - v0) * (t - t0) / (t1 - t0))
            return out
    return [keys[-1].get(f, d) for f, d in zip(fields, default)]


def color_at(keys, t):
    def rgba(s):
        return [int(s[i:i + 2], 16) / 255 for i in range(0, 8, 2)]
    if t <= keys[0].get("time", 0):
        return rgba(keys[0]["color"])
    for k0, k1 in zip(keys, keys[1:]):
        t0, t1 = k0.get("time", 0), k1.get("time", 0)
        if t0 <= t < t1:
            a, b = rgba(k0["color"]), rgba(k1["color"])
            return [x + (y - x) * (t - t0) / (t1 - t0) for x, y in zip(a, b)]
    return rgba(keys[-1]["color"])


def pose(skel, anim, t):
    """World matrices of the bones and (slot, attachment, alpha) in draw order at time t."""
    bones = {}
    timelines = anim.get("bones", {})
    for b in skel["bones"]:
        tl = timelines.get(b["name"], {})
        rot = b.get("rotation", 0) + sample(tl.get("rotate"), t, ["value"], [0])[0]
        dx, dy = sample(tl.get("translate"), t, ["x", "y"], [0, 0])
        sx, sy = sample(tl.get("scale"), t, ["x", "y"], [1, 1])
        sx, sy = sx * b.get("scaleX", 1), sy * b.get("scaleY", 1)
        x, y = b.get("x", 0) + dx, b.get("y", 0) + dy
        r = math.radians(rot)
        la, lb, lc, ld = math.cos(r) * sx, -math.sin(r) * sy, math.sin(r) * sx, math.cos(r) * sy
        if "parent" in b:
            pa, pb, pc, pd, px, py = bones[b["parent"]]
            bones[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                pa * x + pb * y + px, pc * x + pd * y + py)
        else:
            bones[b["name"]] = (la, lb, lc, ld, x, y)
    drawn = []
    stl = anim.get("slots", {})
    for s in skel["slots"]:
        att = s.get("attachment")
        keys = stl.get(s["name"], {}).get("attachment")
        if keys:
            for k in keys:
                if k.get("time", 0) <= t + 1e-9:
                    att = k.get("name")
        color = [int(s.get("color", "ffffffff")[i:i + 2], 16) / 255 for i in range(0, 8, 2)]
        ckeys = stl.get(s["name"], {}).get("rgba")
        if ckeys:
            color = color_at(ckeys, t)
        if att:
            drawn.append((s["bone"], s["name"], att, color[3]))
    return bones, drawn


def attachment_of(skel, slot, name):
    for skin in skel["skins"]:
        a = skin.get("attachments", {}).get(slot, {}).get(name)
        if a:
            return a
    return None


def render(out_png, skeleton_path, frames, scale, cell, ground, only=()):
    skel = load_json(skeleton_path)
    folder = os.path.dirname(skeleton_path)
    stem = os.path.splitext(os.path.basename(skeleton_path))[0]
    regions = read_atlas(os.path.join(folder, stem + ".atlas"))
    pages = {}
    for r in regions.values():
        if r["page"] not in pages:
            with open(os.path.join(folder, r["page"]), "rb") as f:
                pages[r["page"]] = "data:image/png;base64," + base64.b64encode(f.read()).decode()
    cw, ch = cell
    gx, gy = ground
    label_w, head_h = 380, 22
    names = [n for n in skel["animations"] if not only or any(o in n for o in only)]
    width = int(label_w + frames * cw * scale)
    height = int(len(names) * (ch * scale + head_h) + 40)
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
           f'<rect width="{width}" height="{height}" fill="#6FA84B"/>',
           f'<text x="10" y="28" font-family="DejaVu Sans" font-size="20" fill="#FFF3D6">{escape(stem)}: '
           f'{len(names)} animation{"" if len(names) == 1 else "s"}, {frames} frames each from start to end</text>']
    # The page images once, as symbols the frames cut their regions from.
    svg.append("<defs>")
    for i, (page, uri) in enumerate(sorted(pages.items())):
        svg.append(f'<image id="page{i}" xlink:href="{uri}"/>')
    svg.append("</defs>")
    page_ids = {p: f"page{i}" for i, p in enumerate(sorted(pages))}
    y0 = 40
    for row, name in enumerate(names):
        anim = skel["animations"][name]
        duration = 0.0
        for group in ("bones", "slots"):
            for tls in anim.get(group, {}).values():
                for keys in tls.values():
                    duration = max(duration, max(k.get("time", 0) for k in keys))
        events = anim.get("events", [])
        top = y0 + row * (ch * scale + head_h)
        svg.append(f'<text x="8" y="{top + head_h + ch * scale / 2:.1f}" font-family="DejaVu Sans" font-size="15" '
                   f'fill="#2A1F2D">{escape(name)}</text>')
        svg.append(f'<text x="8" y="{top + head_h + ch * scale / 2 + 18:.1f}" font-family="DejaVu Sans" '
                   f'font-size="13" fill="#2A1F2D">{duration:.2f} s</text>')
        for i in range(frames):
            t = duration * i / (frames - 1) if frames > 1 else 0
            ox, oy = label_w + i * cw * scale, top + head_h
            svg.append(f'<rect x="{ox:.1f}" y="{oy:.1f}" width="{cw * scale:.1f}" height="{ch * scale:.1f}" '
                       f'fill="#4E8A3A" stroke="#2A1F2D" stroke-width="1"/>')
            svg.append(f'<text x="{ox + 4:.1f}" y="{oy - 5:.1f}" font-family="DejaVu Sans" font-size="12" '
                       f'fill="#2A1F2D">{t:.2f}</text>')
            half = duration / (frames - 1) / 2 if frames > 1 else 0
            fired = [e["name"] for e in events if abs(e.get("time", 0) - t) <= half + 1e-9]
            if fired:
                svg.append(f'<text x="{ox + cw * scale - 4:.1f}" y="{oy - 5:.1f}" text-anchor="end" '
                           f'font-family="DejaVu Sans" font-size="12" fill="#B5493A">{escape(" ".join(fired))}</text>')
            bones, drawn = pose(skel, anim, t)
            svg.append(f'<g clip-path="none">')
            for bone, slot, att_name, alpha in drawn:
                att = attachment_of(skel, slot, att_name)
                if att is None or att.get("type", "region") != "region" or alpha <= 0.001:
                    continue
                reg = regions[att.get("path", att_name)]
                rx, ry, rw, rh = reg["bounds"]
                w, h = att.get("width", rw), att.get("height", rh)
                a, b, c, d, wx, wy = bones[bone]
                ax, ay = att.get("x", 0), att.get("y", 0)
                # Region pixel (u, v) -> bone space (ax - w/2 + u, ay + h/2 - v) -> world -> cell.
                tx, ty = ax - w / 2, ay + h / 2
                m = (a, -c, -b, d, a * tx + b * ty + wx, c * tx + d * ty + wy)
                k = scale
                final = (m[0] * k, m[1] * k, m[2] * k, m[3] * k, ox + gx * k + m[4] * k, oy + gy * k - m[5] * k)
                mat = " ".join(f"{v:.4f}" for v in final)
                svg.append(f'<g transform="matrix({mat})" opacity="{alpha:.3f}"><svg width="{w}" height="{h}" '
                           f'viewBox="{rx} {ry} {rw} {rh}" preserveAspectRatio="none"><use xlink:href="#'
                           f'{page_ids[reg["page"]]}"/></svg></g>')
            svg.append("</g>")
    svg.append("</svg>")
    with tempfile.TemporaryDirectory() as tmp:
        svg_path = os.path.join(tmp, "sheet.svg")
        with open(svg_path, "w") as f:
            f.write("\n".join(svg) + "\n")
        os.makedirs(os.path.dirname(os.path.abspath(out_png)), exist_ok=True)
        subprocess.run(["rsvg-convert", "-f", "png", "-o", out_png, svg_path], check=True)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out")
    p.add_argument("skeleton")
    p.add_argument("--frames", type=int, default=8)
    p.add_argument("--only", action="append", default=[], help="only the animations whose names hold this")
    p.add_argument("--scale", type=float, default=0.45)
    p.add_argument("--cell", type=float, nargs=2, default=[460, 260])
    p.add_argument("--ground", type=float, nargs=2, default=[230, 235])
    a = p.parse_args(argv)
    render(a.out, a.skeleton, a.frames, a.scale, a.cell, a.ground, a.only)


if __name__ == "__main__":
    main(sys.argv[1:])
