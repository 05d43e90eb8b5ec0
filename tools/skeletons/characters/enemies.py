"""Enemy kinds 0 and 1 in one skeleton, "Enemies": the basic sprout with its club (kind 0) and the
horned combo beast with its claws (kind 1). The code's animation names mix the two families'
prefixes, so each name is mapped below to the kind that plays it and shows that kind's art. The
side art faces left (the game mirrors it for the right)."""
from rigkit import Anim, Rig, loop

VIEWS = ("Back", "Side", "Front")
TAGS = {"Back": "back", "Side": "side", "Front": "front"}

BASIC = {
    "back": ["shadow", "club", "armL", "armR", "legL", "legR", "body", "sprout"],
    "front": ["shadow", "legL", "legR", "club", "armL", "body", "armR", "sprout"],
    "side": ["shadow", "legB", "armB", "body", "legF", "club", "armF", "sprout"],
}
BASIC_WEAPON_ARM = {"back": "armL", "front": "armR", "side": "armF"}
COMBO = {
    "back": ["shadow", "clawL", "clawR", "legL", "legR", "body", "hornL", "hornR"],
    "front": ["shadow", "hornL", "hornR", "legL", "legR", "body", "clawL", "clawR"],
    "side": ["shadow", "hornB", "clawB", "legB", "legF", "body", "hornF", "clawF"],
}

# Animation name patterns ({v} = Back, Side, Front) -> (family, motion). Kind 0 plays the first
# five, kind 1 the last five.
NAMES = [
    ("Enemy_Basic/Idle/Idle_{v}_Combo", "basic", "idle"),
    ("Enemy_Combo/Walk/Walk_{v}_Basic", "basic", "walk"),
    ("Enemy_Basic/Attack/Attack_{v}_Basic", "basic", "attack"),
    ("Enemy_Basic/Off/Off_{v}_Basic", "basic", "hit"),
    ("Enemy_Combo/Death/Death_{v}_Combo", "basic", "death"),
    ("Enemy_Combo/Idle/Idle_{v}_Combo", "combo", "idle"),
    ("Enemy_Combo/Walk/Walk_{v}_Combo", "combo", "walk"),
    ("Enemy_Combo/Attack/Attack_{v}_Combo", "combo", "attack"),
    ("Enemy_Combo/Hit/Hit_{v}_Combo", "combo", "hit"),
    ("Enemy_Basic/Death/Death_{v}_Basic", "combo", "death"),
]


def build(basic_parts, combo_parts):
    rig = Rig("Enemies")
    for tag, names in BASIC.items():
        parents = {"sprout": "body", "armL": "body", "armR": "body", "armB": "body", "armF": "body",
                   "club": BASIC_WEAPON_ARM[tag]}
        rig.add_facing(basic_parts, tag, f"basic_{tag}", names, parents, prefix="basic_",
                       setup_visible=(tag == "front"), extra_parts={"body": [f"body_{tag}_hurt"]} if tag != "back" else None)
    for tag, names in COMBO.items():
        parents = {n: "body" for n in names if n.startswith(("claw", "horn"))}
        rig.add_facing(combo_parts, tag, f"combo_{tag}", names, parents, prefix="combo_",
                       extra_parts={"body": [f"body_{tag}_hurt"]} if tag != "back" else None)
    for pattern, family, motion in NAMES:
        for v in VIEWS:
            tag = TAGS[v]
            f = f"{family}_{tag}"
            anim = MOTIONS[motion](family, tag)
            swap = None
            if motion in ("hit", "death") and tag != "back":
                swap = {f"{f}_body": f"{family}_body_{tag}_hurt"}
            rig.add_animation(pattern.format(v=v), anim, f, swap=swap)
    return rig


def names_of(family, tag):
    return (BASIC if family == "basic" else COMBO)[tag]


def slots(family, tag):
    return [f"{family}_{tag}_{n}" for n in names_of(family, tag)]


def limbs(family, tag):
    """(the two legs, the two arms or claws) of a facing, the front ones last in the side view."""
    f = f"{family}_{tag}"
    legs = [f"{f}_legB", f"{f}_legF"] if tag == "side" else [f"{f}_legL", f"{f}_legR"]
    if family == "basic":
        arms = [f"{f}_armB", f"{f}_armF"] if tag == "side" else [f"{f}_armL", f"{f}_armR"]
    else:
        arms = [f"{f}_clawB", f"{f}_clawF"] if tag == "side" else [f"{f}_clawL", f"{f}_clawR"]
    return legs, arms


def idle(family, tag):
    d = 1.2
    f = f"{family}_{tag}"
    a = Anim(d)
    legs, arms = limbs(family, tag)
    a.scale(f"{f}_body", loop([(0, 1, 1), (0.6, 1.04, 0.95)], d))
    a.move(f"{f}_body", loop([(0, 0, 0), (0.6, 0, -3)], d))
    a.rot(arms[0], loop([(0, 0), (0.6, -6)], d))
    a.rot(arms[1], loop([(0, 0), (0.6, 6)], d))
    if family == "basic":
        a.rot(f"{f}_sprout", loop([(0, -5), (0.6, 5)], d))
    else:
        for n in names_of(family, tag):
            if n.startswith("horn"):
                a.rot(f"{f}_{n}", loop([(0, 0), (0.6, 3)], d))
    return a


def walk(family, tag):
    d = 0.7 if family == "basic" else 0.8
    h, q = d / 2, d / 4
    f = f"{family}_{tag}"
    a = Anim(d)
    legs, arms = limbs(family, tag)
    if tag == "side":
        fw = -1  # faces left
        a.rot(legs[1], [(0, 25 * fw), (q, 0), (h, -25 * fw), (3 * q, 0), (d, 25 * fw)])
        a.rot(legs[0], [(0, -25 * fw), (q, 0), (h, 25 * fw), (3 * q, 0), (d, -25 * fw)])
        a.rot(f"{f}_body", [(0, 4 * fw), (q, 1 * fw), (h, 4 * fw), (3 * q, 1 * fw), (d, 4 * fw)])
        a.rot(arms[1], [(0, -15 * fw), (h, 15 * fw), (d, -15 * fw)])
        a.rot(arms[0], [(0, 15 * fw), (h, -15 * fw), (d, 15 * fw)])
    else:
        a.move(legs[0], [(0, 0, 0), (q, 0, 0), (h, 0, 0), (3 * q, 0, 8), (d, 0, 0)])
        a.move(legs[1], [(0, 0, 0), (q, 0, 8), (h, 0, 0), (3 * q, 0, 0), (d, 0, 0)])
        a.rot(f"{f}_body", [(0, 0), (q, -4), (h, 0), (3 * q, 4), (d, 0)])
        a.rot(arms[0], [(0, 0), (q, 8), (h, 0), (3 * q, -8), (d, 0)])
        a.rot(arms[1], [(0, 0), (q, 8), (h, 0), (3 * q, -8), (d, 0)])
    a.move(f"{f}_body", [(0, 0, -3), (q, 0, 4), (h, 0, -3), (3 * q, 0, 4), (d, 0, -3)])
    a.scale(f"{f}_body", [(0, 1.04, 0.96), (q, 0.98, 1.03), (h, 1.04, 0.96), (3 * q, 0.98, 1.03), (d, 1.04, 0.96)])
    return a


def attack(family, tag):
    f = f"{family}_{tag}"
    legs, arms = limbs(family, tag)
    side = tag == "side"
    fw = -1 if side else 1
    if family == "basic":
        # One club blow: wind up, hold, smash down, follow through, recover (0.5 s).
        d = 0.5
        a = Anim(d)
        weapon = f"{f}_{BASIC_WEAPON_ARM[tag]}"
        # Side: up and back over the head (it faces left, so back is to the right), then down in
        # front; front and back: tipped over the head, then down at the player.
        up, hit = {"side": (-80, 90), "front": (50, -110), "back": (-50, 110)}[tag]
        a.rot(weapon, [(0, 0), (0.12, up, "linear"), (0.22, up * 1.07, "out"), (0.28, hit), (0.34, hit * 1.25), (d, 0)])
        a.rot(f"{f}_body", [(0, 0), (0.12, -8 * fw), (0.22, -10 * fw, "out"), (0.28, 12 * fw), (0.34, 14 * fw), (d, 0)])
        a.scale(f"{f}_body", [(0, 1, 1), (0.12, 0.95, 1.07), (0.22, 0.94, 1.08, "out"), (0.28, 1.1, 0.88),
                              (0.34, 1.12, 0.86), (d, 1, 1)])
        a.move(f"{f}_body", [(0, 0, 0), (0.12, -5 * fw if side else 0, 2), (0.22, -6 * fw if side else 0, 3, "out"),
                             (0.28, 8 * fw if side else 0, -6), (0.34, 9 * fw if side else 0, -7), (d, 0, 0)])
        a.rot(f"{f}_sprout", [(0, 0), (0.12, 10), (0.22, 12, "out"), (0.28, -18), (0.34, -10), (d, 0)])
        return a
    # Combo: the claws snap in turn, left then right, again and again while it stays in reach.
    d = 0.6
    a = Anim(d)
    s = fw if side else 1
    a.rot(arms[1], [(0, 0), (0.1, -40 * s, "linear"), (0.16, -45 * s, "out"), (0.22, 50 * s), (0.3, 20 * s), (d, 0)])
    a.rot(arms[0], [(0, 0), (0.3, 30 * s, "linear"), (0.36, 35 * s, "out"), (0.42, -45 * s), (0.5, -20 * s), (d, 0)])
    a.rot(f"{f}_body", [(0, 0), (0.16, -6 * s), (0.24, 8 * s), (0.36, 6 * s), (0.44, -8 * s), (d, 0)])
    a.move(f"{f}_body", [(0, 0, 0), (0.16, 0, 3), (0.24, 6 * fw if side else 0, -4), (0.36, 0, 3),
                         (0.44, 6 * fw if side else 0, -4), (d, 0, 0)])
    a.scale(f"{f}_body", [(0, 1, 1), (0.16, 0.96, 1.05), (0.24, 1.07, 0.93), (0.36, 0.96, 1.05), (0.44, 1.07, 0.93),
                          (d, 1, 1)])
    return a


def hit(family, tag):
    # Knocked back: squashed away from the blow, shaken, back on its feet (0.4 s).
    d = 0.4
    f = f"{family}_{tag}"
    legs, arms = limbs(family, tag)
    a = Anim(d)
    back = 1 if tag == "side" else 0  # faces left: the blow pushes it right
    a.move(f, [(0, 0, 0), (0.05, 14 * back, 4 if not back else 0, "out"), (0.2, 10 * back, 0), (d, 0, 0)])
    a.rot(f"{f}_body", [(0, 0), (0.05, -12 if back else 6, "out"), (0.12, 5 if back else -4), (0.2, -3), (d, 0)])
    a.scale(f"{f}_body", [(0, 1, 1), (0.05, 1.12, 0.85, "out"), (0.14, 0.94, 1.06), (0.24, 1.02, 0.98), (d, 1, 1)])
    a.rot(arms[0], [(0, 0), (0.05, -35, "out"), (0.2, -10), (d, 0)])
    a.rot(arms[1], [(0, 0), (0.05, 35, "out"), (0.2, 10), (d, 0)])
    return a


def death(family, tag):
    # Recoils, sinks, topples onto its back, bounces once and fades (1.0 s).
    d = 1.0
    f = f"{family}_{tag}"
    legs, arms = limbs(family, tag)
    a = Anim(d)
    fall = -85 if tag == "side" else (85 if tag == "front" else -85)
    a.rot(f, [(0, 0), (0.1, fall * 0.08, "out"), (0.28, fall * 0.12, "in"), (0.58, fall), (0.68, fall * 0.9),
              (0.76, fall), (d, fall)])
    # Lying down, the body's thickness stays above the ground line.
    lift = 45 if family == "basic" else 70
    a.move(f, [(0, 0, 0), (0.28, 0, 0, "in"), (0.58, 0, lift), (d, 0, lift)])
    a.scale(f"{f}_body", [(0, 1, 1), (0.1, 0.9, 1.1, "out"), (0.28, 1.1, 0.85), (0.58, 1.1, 0.9), (0.68, 1, 1),
                          (d, 1, 1)])
    a.rot(arms[0], [(0, 0), (0.1, -50, "out"), (0.58, -30), (0.68, -60), (d, -55)])
    a.rot(arms[1], [(0, 0), (0.1, 50, "out"), (0.58, 30), (0.68, 60), (d, 55)])
    a.rot(legs[0], [(0, 0), (0.58, 0), (0.68, -20), (d, -15)])
    a.rot(legs[1], [(0, 0), (0.58, 0), (0.68, 20), (d, 15)])
    a.fade(slots(family, tag), 0.6, d)
    return a


MOTIONS = {"idle": idle, "walk": walk, "attack": attack, "hit": hit, "death": death}
