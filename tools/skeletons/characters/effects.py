"""The heads-up health bar and the effects the player and the enemies carry: the block bubble and
the impact of a blow."""
import math

from rigkit import Anim, Rig, loop, r4


def health_bar(parts):
    # The code samples the one animation at (lost fraction x duration): full at 0, empty at 1 s.
    rig = Rig("HealthBar")
    rig.add_facing(parts, "full", "bar", ["back", "fill", "frame", "heart"], {}, setup_visible=True)
    a = Anim(1.0)
    a.scale("bar_fill", [(0, 1, 1, "linear"), (1.0, 0, 1)])
    a.rgba("bar_fill", [(0, "ffffffff"), (0.7, "ffffffff"), (1.0, "ff9c9cff")])
    a.scale("bar_heart", [(0, 1, 1, "linear"), (1.0, 0.8, 0.8)])
    rig.add_animation("HealthBar", a, "bar")
    return rig


def add_shards(rig, parts, count):
    """More bubble shards around the bubble, beyond the two of the reference assembly."""
    region, att = rig.region(parts, "bubble_shard", "")
    names = []
    for i in range(count):
        ang = 45 + 90 * i
        x, y = 62 * math.cos(math.radians(ang)), 80 + 62 * math.sin(math.radians(ang))
        bone = rig.add_bone(f"block_shard{i}", "block", x, y, ang - 90, facing="block")
        rig.add_slot(bone, bone, {region: dict(att)}, region, "block", False)
        names.append((bone, ang))
    return names


def block_bubble(parts):
    rig = Rig("BlockBubble")
    rig.add_facing(parts, "block", "block", ["bubble", "shardA", "shardB"], {}, setup_visible=True)
    shards = add_shards(rig, parts, 4)
    for s in rig.slots:
        if "shard" in s["name"]:
            s.pop("attachment", None)
    # Held: the bubble wobbles; its shards are hidden.
    d = 0.8
    a = Anim(d)
    a.scale("block_bubble", loop([(0, 1, 1), (0.2, 1.04, 0.97), (0.4, 1, 1), (0.6, 0.97, 1.04)], d))
    a.rgba("block_bubble", [(0, "ffffffdd"), (0.4, "ffffffff"), (d, "ffffffdd")])
    rig.add_animation("Block_Bubble", a, "block", hide=["block_shardA", "block_shardB"] + [s for s, _ in shards])
    # Burst: the bubble swells and vanishes, shards fly out spinning and fade (0.4 s).
    d = 0.4
    a = Anim(d)
    a.scale("block_bubble", [(0, 1, 1), (0.08, 1.2, 1.2, "out"), (0.2, 1.4, 1.4), (d, 1.45, 1.45)])
    a.rgba("block_bubble", [(0, "ffffffff"), (0.08, "ffffffff"), (0.2, "ffffff00"), (d, "ffffff00")])
    flying = [("block_shardA", 150), ("block_shardB", -30)] + shards
    for slot, ang in flying:
        dx, dy = 70 * math.cos(math.radians(ang)), 70 * math.sin(math.radians(ang))
        a.move(slot, [(0, 0, 0), (0.06, 0, 0, "out"), (d, r4(dx), r4(dy))])
        a.rot(slot, [(0, 0), (0.06, 0, "out"), (d, 120)])
        a.scale(slot, [(0, 0.2, 0.2), (0.06, 1, 1), (d, 0.6, 0.6)])
        a.rgba(slot, [(0, "ffffff00"), (0.06, "ffffffff"), (0.25, "ffffffff"), (d, "ffffff00")])
    rig.add_animation("Block_Bubble_Explosion", a, "block")
    return rig


def impact(parts):
    # Invisible until struck: every slot starts transparent, and each animation ends so.
    rig = Rig("Impact")
    rig.add_facing(parts, "impact", "impact", ["ring", "star", "sparkA", "sparkB"], {}, setup_visible=True)
    for s in rig.slots:
        s["color"] = "ffffff00"
    for name, drift in (("Impact", 0), ("Impact Mov", 1)):
        d = 0.35
        a = Anim(d)
        a.scale("impact_star", [(0, 0.3, 0.3), (0.05, 1.25, 1.25, "out"), (0.15, 1, 1), (d, 0.4, 0.4)])
        a.rot("impact_star", [(0, 0), (d, -40)])
        a.rgba("impact_star", [(0, "ffffffff"), (0.15, "ffffffff"), (d, "ffffff00")])
        a.scale("impact_ring", [(0, 0.4, 0.4), (0.2, 1.3, 1.3, "out"), (d, 1.5, 1.5)])
        a.rgba("impact_ring", [(0, "ffffffff"), (0.1, "ffffffff"), (d, "ffffff00")])
        for slot, ang in (("impact_sparkA", 30), ("impact_sparkB", 200)):
            dx, dy = 50 * math.cos(math.radians(ang)), 50 * math.sin(math.radians(ang))
            a.move(slot, [(0, 0, 0, "out"), (d, r4(dx), r4(dy))])
            a.rgba(slot, [(0, "ffffffff"), (0.2, "ffffffff"), (d, "ffffff00")])
        if drift:
            # The enemy's impact is carried a little along with the blow.
            a.move("impact", [(0, 0, 0, "out"), (d, 24, 10)])
        rig.add_animation(name, a, "impact")
    return rig
