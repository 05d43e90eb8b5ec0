"""The player, Pimlet: three facings (front walks down the screen, back up it, side to the right;
the game mirrors it for the left), with and without her staff."""
from rigkit import Anim, Rig, loop

WALK = 0.7  # one stride of each foot; the step sound is half of it long
STEP_LAG = 0.01  # the step sounds just after the contact key

FACINGS = {
    # tag: (assembly, bone names in draw order, parents, the staff's arm, hurt head)
    "front": ("front", ["shadow", "cape", "legL", "legR", "staff", "body", "armL", "armR", "head"], "armR",
              "head_front_hurt"),
    "back": ("back", ["shadow", "staff", "legL", "legR", "body", "armL", "armR", "head", "cape"], "armL", None),
    "side": ("side", ["shadow", "cape", "legB", "armB", "legF", "body", "staff", "armF", "head"], "armF",
             "head_side_hurt"),
}


def build(parts):
    rig = Rig("Pimlet")
    for tag, (assembly, names, staff_arm, hurt) in FACINGS.items():
        parents = {"cape": "body", "head": "body", "staff": staff_arm}
        for n in names:
            if n.startswith("arm"):
                parents[n] = "body"
        rig.add_facing(parts, assembly, tag, names, parents, prefix="", setup_visible=(tag == "front"),
                       extra_parts={"head": [hurt]} if hurt else None)
    staff = {t: f"{t}_staff" for t in FACINGS}

    for view, tag in (("down", "front"), ("side", "side"), ("up", "back")):
        rig.add_animation(f"Idle/Idle_{view}", idle(tag), tag)
        rig.add_animation(f"Idle/Idle_{view}_nobaston", idle(tag), tag, hide=[staff[tag]])
    for view, tag in (("side", "side"), ("back", "back"), ("front", "front")):
        rig.add_animation(f"Walk/Walk_{view}", walk(tag), tag)
        rig.add_animation(f"No_Baston/Walk_{view}_nobaston", walk(tag), tag, hide=[staff[tag]])
    for view, tag in (("side", "side"), ("up", "back"), ("down", "front")):
        rig.add_animation(f"Attack/Attack_{view}", attack(tag), tag)
        rig.add_animation(f"Block/Block_{view}", block(tag), tag)
    for view, tag in (("Right", "side"), ("Up", "back"), ("Down", "front")):
        rig.add_animation(f"Dash/Dash_{view}", dash(tag), tag)
    for view, tag in (("side", "side"), ("back", "back"), ("front", "front")):
        hurt = FACINGS[tag][3]
        rig.add_animation(f"Death/Death_{view}", death(tag), tag, swap={f"{tag}_head": hurt} if hurt else None)
    return rig


def visible_slots(tag):
    return [f"{tag}_{n}" for n in FACINGS[tag][1]]


def idle(tag):
    d = 1.6
    a = Anim(d)
    a.scale(f"{tag}_body", loop([(0, 1, 1), (0.8, 1.02, 0.975)], d))
    a.move(f"{tag}_head", loop([(0, 0, 0), (0.8, 0, -2.5)], d))
    a.rot(f"{tag}_head", loop([(0, 0), (0.8, 1.5 if tag == "side" else 0)], d))
    for arm, s in ((f"{tag}_armL", -1), (f"{tag}_armR", 1), (f"{tag}_armB", 1), (f"{tag}_armF", -1)):
        if arm.split("_")[1] in FACINGS[tag][1]:
            a.rot(arm, loop([(0, 0), (0.8, 3 * s)], d))
    a.rot(f"{tag}_cape", loop([(0, 0), (0.8, 2)], d))
    a.rot(f"{tag}_staff", loop([(0, 0), (0.8, -2)], d))
    return a


def walk(tag):
    d, h = WALK, WALK / 2
    q = WALK / 4
    a = Anim(d)
    if tag == "side":
        # Contact (feet apart, body low), passing (feet together, body high), contact, passing.
        a.rot("side_legF", [(0, 30), (q, 0), (h, -30), (3 * q, 0), (d, 30)])
        a.rot("side_legB", [(0, -30), (q, 0), (h, 30), (3 * q, 0), (d, -30)])
        a.move("side_legF", [(0, 3, 0), (q, 0, 5), (h, -3, 0), (3 * q, 0, 0), (d, 3, 0)])
        a.move("side_legB", [(0, -3, 0), (q, 0, 0), (h, 3, 0), (3 * q, 0, 5), (d, -3, 0)])
        a.rot("side_armF", [(0, -24), (h, 24), (d, -24)])
        a.rot("side_armB", [(0, 24), (h, -24), (d, 24)])
        a.rot("side_body", [(0, -4), (q, -2), (h, -4), (3 * q, -2), (d, -4)])
        a.move("side_body", [(0, 0, -4), (q, 0, 3), (h, 0, -4), (3 * q, 0, 3), (d, 0, -4)])
        a.rot("side_head", [(0, 2), (q, -1), (h, 2), (3 * q, -1), (d, 2)])
        a.rot("side_cape", [(0, -6), (q, -12), (h, -6), (3 * q, -12), (d, -6)])
        a.rot("side_staff", [(0, 8), (h, -8), (d, 8)])
    else:
        # Seen from the front or the back a stride is a lifted, foreshortened leg and a sway.
        s = 1 if tag == "front" else -1
        a.move(f"{tag}_legL", [(0, 0, 0), (q, 0, 0), (h, 0, 0), (3 * q, 0, 9), (d, 0, 0)])
        a.move(f"{tag}_legR", [(0, 0, 0), (q, 0, 9), (h, 0, 0), (3 * q, 0, 0), (d, 0, 0)])
        a.scale(f"{tag}_legL", [(0, 1, 1), (q, 1, 1), (h, 1, 1), (3 * q, 1.05, 0.8), (d, 1, 1)])
        a.scale(f"{tag}_legR", [(0, 1, 1), (q, 1.05, 0.8), (h, 1, 1), (3 * q, 1, 1), (d, 1, 1)])
        a.move(f"{tag}_body", [(0, 0, -4), (q, 2, 3), (h, 0, -4), (3 * q, -2, 3), (d, 0, -4)])
        a.rot(f"{tag}_body", [(0, 0), (q, -3), (h, 0), (3 * q, 3), (d, 0)])
        a.rot(f"{tag}_armL", [(0, 0), (q, 10 * s), (h, 0), (3 * q, -10 * s), (d, 0)])
        a.rot(f"{tag}_armR", [(0, 0), (q, 10 * s), (h, 0), (3 * q, -10 * s), (d, 0)])
        a.rot(f"{tag}_head", [(0, 0), (q, 2), (h, 0), (3 * q, -2), (d, 0)])
        a.rot(f"{tag}_cape", [(0, 0), (q, 3), (h, 0), (3 * q, -3), (d, 0)])
    a.event(STEP_LAG, "Step").event(h + STEP_LAG, "Step")
    return a


def attack(tag):
    # 0.45 s: gather (0 to 0.1), hold the wind-up (to 0.17), strike (to 0.23), follow through
    # past the target (to 0.3), settle back.
    d = 0.45
    a = Anim(d)
    if tag == "side":
        a.rot("side_armF", [(0, 0), (0.1, -140, "linear"), (0.17, -150, "out"), (0.23, 95), (0.3, 115), (d, 0)])
        a.rot("side_armB", [(0, 0), (0.1, 30), (0.17, 35, "out"), (0.23, -40), (0.3, -45), (d, 0)])
        # Swung, the staff points along the arm (turned half round in the hand), and twirls back.
        a.rot("side_staff", [(0, 0), (0.1, 160, "linear"), (0.17, 168, "out"), (0.23, 168), (0.3, 172), (d, 0)])
        a.rot("side_body", [(0, 0), (0.1, 10), (0.17, 12, "out"), (0.23, -14), (0.3, -16), (d, 0)])
        a.move("side_body", [(0, 0, 0), (0.1, -6, -2), (0.17, -7, -3, "out"), (0.23, 10, -5), (0.3, 12, -6), (d, 0, 0)])
        a.rot("side_legF", [(0, 0), (0.1, 10), (0.17, 10, "out"), (0.23, 26), (0.3, 28), (d, 0)])
        a.rot("side_legB", [(0, 0), (0.1, -5), (0.17, -5, "out"), (0.23, -22), (0.3, -24), (d, 0)])
        a.rot("side_head", [(0, 0), (0.1, 6), (0.17, 7, "out"), (0.23, -6), (0.3, -7), (d, 0)])
        a.rot("side_cape", [(0, 0), (0.1, 6), (0.17, 8, "out"), (0.23, -16), (0.3, -20), (d, 0)])
    else:
        # The staff arm goes up over the head, and comes down towards the way she looks: down the
        # screen seen from the front, up it (away) seen from the back.
        arm, other = ("front_armR", "front_armL") if tag == "front" else ("back_armL", "back_armR")
        s = 1 if tag == "front" else -1
        a.rot(arm, [(0, 0), (0.1, 150 * s, "linear"), (0.17, 160 * s, "out"), (0.23, -25 * s), (0.3, -40 * s), (d, 0)])
        a.rot(other, [(0, 0), (0.1, -20 * s), (0.17, -22 * s, "out"), (0.23, 15 * s), (0.3, 18 * s), (d, 0)])
        a.rot(f"{tag}_staff", [(0, 0), (0.1, 180 * s, "linear"), (0.17, 190 * s, "out"), (0.23, 190 * s), (0.3, 192 * s),
                               (d, 0)])
        a.scale(f"{tag}_body", [(0, 1, 1), (0.1, 0.97, 1.05), (0.17, 0.96, 1.06, "out"), (0.23, 1.06, 0.92),
                                (0.3, 1.07, 0.91), (d, 1, 1)])
        a.move(f"{tag}_body", [(0, 0, 0), (0.1, 0, 3), (0.17, 0, 4, "out"), (0.23, 0, -6), (0.3, 0, -7), (d, 0, 0)])
        a.rot(f"{tag}_body", [(0, 0), (0.1, 4 * s), (0.17, 5 * s, "out"), (0.23, -6 * s), (0.3, -7 * s), (d, 0)])
        a.move(f"{tag}_head", [(0, 0, 0), (0.1, 0, 3), (0.17, 0, 3, "out"), (0.23, 0, -5), (0.3, 0, -5), (d, 0, 0)])
    return a


def block(tag):
    # Braced from the first frame (the bubble shows at once), with a small tremble while held.
    d = 0.6
    a = Anim(d)
    if tag == "side":
        # The staff upright before her, the arm reaching forward with it.
        a.rot("side_armF", loop([(0, 70), (0.3, 67)], d))
        a.rot("side_staff", loop([(0, -55), (0.3, -52)], d))
        a.rot("side_armB", loop([(0, 45), (0.3, 42)], d))
        a.rot("side_body", loop([(0, 6), (0.3, 5)], d))
        a.move("side_body", loop([(0, -4, -8), (0.3, -4, -9)], d))
        a.rot("side_legF", loop([(0, 16), (0.3, 16)], d))
        a.rot("side_legB", loop([(0, -16), (0.3, -16)], d))
        a.rot("side_head", loop([(0, -4), (0.3, -5)], d))
        a.rot("side_cape", loop([(0, 4), (0.3, 5)], d))
    else:
        arm, other = ("front_armR", "front_armL") if tag == "front" else ("back_armL", "back_armR")
        s = 1 if tag == "front" else -1
        # The staff held across the body in both hands, the hands drawn in towards the middle.
        a.rot(arm, loop([(0, -38 * s), (0.3, -36 * s)], d))
        a.rot(other, loop([(0, 38 * s), (0.3, 36 * s)], d))
        a.rot(f"{tag}_staff", loop([(0, 120 * s), (0.3, 121 * s)], d))
        a.move(f"{tag}_body", loop([(0, 0, -8), (0.3, 0, -9)], d))
        a.scale(f"{tag}_body", loop([(0, 1.04, 0.94), (0.3, 1.045, 0.935)], d))
        a.move(f"{tag}_head", loop([(0, 0, -4), (0.3, 0, -5)], d))
        a.move(f"{tag}_legL", loop([(0, -3, 0), (0.3, -3, 0)], d))
        a.move(f"{tag}_legR", loop([(0, 3, 0), (0.3, 3, 0)], d))
    return a


def dash(tag):
    d = 0.3
    a = Anim(d)
    if tag == "side":
        a.rot("side", [(0, 0), (0.06, -14, "out"), (0.22, -16), (d, 0)])
        a.scale("side", [(0, 1, 1), (0.06, 1.12, 0.9, "out"), (0.22, 1.1, 0.92), (d, 1, 1)])
        a.rot("side_legF", [(0, 0), (0.06, 40, "out"), (0.22, 38), (d, 0)])
        a.rot("side_legB", [(0, 0), (0.06, -45, "out"), (0.22, -42), (d, 0)])
        a.rot("side_armF", [(0, 0), (0.06, -55, "out"), (0.22, -50), (d, 0)])
        a.rot("side_armB", [(0, 0), (0.06, -65, "out"), (0.22, -60), (d, 0)])
        a.rot("side_cape", [(0, 0), (0.06, -45, "out"), (0.15, -55), (0.22, -48), (d, 0)])
        a.rot("side_head", [(0, 0), (0.06, 6, "out"), (0.22, 5), (d, 0)])
    else:
        s = 1 if tag == "front" else -1
        a.scale(tag, [(0, 1, 1), (0.06, 0.88, 1.12, "out"), (0.22, 0.9, 1.1), (d, 1, 1)])
        a.move(f"{tag}_body", [(0, 0, 0), (0.06, 0, 6, "out"), (0.22, 0, 5), (d, 0, 0)])
        a.move(f"{tag}_legL", [(0, 0, 0), (0.06, 0, 10, "out"), (0.22, 0, 8), (d, 0, 0)])
        a.move(f"{tag}_legR", [(0, 0, 0), (0.06, 0, 4, "out"), (0.22, 0, 3), (d, 0, 0)])
        a.rot(f"{tag}_armL", [(0, 0), (0.06, -30, "out"), (0.22, -28), (d, 0)])
        a.rot(f"{tag}_armR", [(0, 0), (0.06, 30, "out"), (0.22, 28), (d, 0)])
        a.scale(f"{tag}_cape", [(0, 1, 1), (0.06, 1.1, 1.15 if s > 0 else 1.2, "out"), (0.22, 1.05, 1.1), (d, 1, 1)])
    return a


def death(tag):
    # Struck (recoil), knees give, falls flat (faster and faster), bounces once, fades.
    d = 1.1
    a = Anim(d)
    fall = 88 if tag in ("side", "back") else -88  # side: backwards; front falls to her left
    a.rot(tag, [(0, 0), (0.1, fall * 0.06, "out"), (0.3, fall * 0.1, "in"), (0.62, fall), (0.72, fall * 0.93),
                (0.8, fall), (d, fall)])
    # Lying down, the body's thickness must stay above the ground line.
    a.move(tag, [(0, 0, 0), (0.1, 0, 0), (0.3, 0, -10, "in"), (0.62, 0, 30), (d, 0, 30)])
    a.scale(f"{tag}_body", [(0, 1, 1), (0.1, 0.95, 1.05, "out"), (0.3, 1.05, 0.9), (0.62, 1.08, 0.9), (0.72, 1, 1),
                            (d, 1, 1)])
    arms = ["armF", "armB"] if tag == "side" else ["armL", "armR"]
    a.rot(f"{tag}_{arms[0]}", [(0, 0), (0.1, 60, "out"), (0.3, 40), (0.62, 80), (0.72, 70), (d, 70)])
    a.rot(f"{tag}_{arms[1]}", [(0, 0), (0.1, -50, "out"), (0.3, -30), (0.62, -70), (0.72, -60), (d, -60)])
    a.rot(f"{tag}_head", [(0, 0), (0.1, 12, "out"), (0.3, 6), (0.62, -10), (0.72, 4), (d, 0)])
    a.fade(visible_slots(tag), 0.7, d)
    return a
