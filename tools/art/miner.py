"""The player's miner: blue overalls, a yellow hard hat and a pickaxe.

Limbs pivot at their joints so the clips (and the game's own animation graphs, which
name the same nodes) can swing them. Faces +z; the carried stack rides behind (-z).
"""
from artlib import Model

HIP_Y = 0.72
SHOULDER_Y = 1.36
NECK_Y = 1.42


def build():
    m = Model("Miner", seed=11)
    body = m.node("Body", (0, HIP_Y, 0))
    # overalls below, a light shirt above, a belt with a gold buckle between
    body.box((0.68, 0.36, 0.44), (0, HIP_Y + 0.16, 0), "blue", bevel=0.05)
    body.box((0.7, 0.08, 0.46), (0, HIP_Y + 0.36, 0), "boot")
    body.box((0.12, 0.08, 0.04), (0, HIP_Y + 0.36, 0.235), "gold")
    body.box((0.66, 0.34, 0.42), (0, HIP_Y + 0.56, 0), "blue_light", bevel=0.06, taper=0.92)
    body.box((0.4, 0.24, 0.04), (0, HIP_Y + 0.52, 0.22), "blue")  # bib
    for x in (-0.16, 0.16):
        body.box((0.08, 0.36, 0.04), (x, HIP_Y + 0.56, 0.22), "blue")  # straps
        body.box((0.06, 0.06, 0.03), (x, HIP_Y + 0.62, 0.245), "gold")
    body.box((0.46, 0.4, 0.14), (0, HIP_Y + 0.44, -0.27), "wood")  # back frame for the stack
    body.box((0.5, 0.06, 0.2), (0, HIP_Y + 0.22, -0.3), "wood_dark")

    head = m.node("Head", (0, NECK_Y, 0), parent="Body")
    head.box((0.56, 0.5, 0.5), (0, NECK_Y + 0.3, 0.01), "skin", bevel=0.08)
    head.box((0.58, 0.16, 0.3), (0, NECK_Y + 0.5, -0.12), "hair")
    for x in (-0.13, 0.13):
        head.box((0.08, 0.12, 0.04), (x, NECK_Y + 0.34, 0.26), "black")
        head.box((0.12, 0.03, 0.03), (x, NECK_Y + 0.43, 0.26), "hair")  # brows
    head.box((0.1, 0.1, 0.08), (0, NECK_Y + 0.26, 0.28), "skin_dark")
    head.box((0.26, 0.06, 0.04), (0, NECK_Y + 0.16, 0.265), "hair")  # moustache
    # hard hat with a lamp
    head.cylinder(0.36, 0.06, (0, NECK_Y + 0.52, 0.02), "helmet_dark", segments=10)
    head.sphere(0.31, (0, NECK_Y + 0.56, 0.0), "helmet", subdiv=1, scale=(1, 0.62, 1.02), flat_bottom=0.05)
    head.box((0.05, 0.1, 0.5), (0, NECK_Y + 0.72, 0.0), "helmet_dark")
    head.cylinder(0.07, 0.06, (0, NECK_Y + 0.62, 0.3), "fire_hot", segments=6, rot=(90, 0, 0))

    for side, x in (("L", -1), ("R", 1)):
        arm = m.node(f"Arm{side}", (0.43 * x, SHOULDER_Y, 0), parent="Body")
        arm.box((0.22, 0.24, 0.24), (0.45 * x, SHOULDER_Y - 0.08, 0), "blue_light", bevel=0.04)
        arm.box((0.18, 0.28, 0.19), (0.46 * x, SHOULDER_Y - 0.32, 0), "blue_light")
        arm.box((0.2, 0.18, 0.2), (0.46 * x, SHOULDER_Y - 0.52, 0.01), "skin")

        leg = m.node(f"Leg{side}", (0.17 * x, HIP_Y, 0))
        leg.box((0.26, 0.56, 0.3), (0.17 * x, HIP_Y - 0.3, 0), "blue")
        leg.box((0.3, 0.16, 0.42), (0.17 * x, 0.08, 0.05), "boot", bevel=0.03)

    # the pickaxe: the hand grips the handle's end; the handle points forward, the head stands up
    hand = (0.46, SHOULDER_Y - 0.52, 0.02)
    pick = m.node("Pickaxe", hand, parent="ArmR")
    pick.box((0.09, 0.09, 0.86), (hand[0], hand[1], hand[2] + 0.36), "wood")
    pick.box((0.09, 0.09, 0.12), (hand[0], hand[1], hand[2] + 0.0), "wood_dark")
    tip_z = hand[2] + 0.74
    pick.box((0.13, 0.18, 0.16), (hand[0], hand[1], tip_z), "steel")
    for sign in (1, -1):  # two spikes, swept back a little like a real pick
        pick.cylinder(0.08, 0.34, (hand[0], hand[1] + 0.08 * sign, tip_z), "iron_light", segments=4,
                      radius_top=0.0, rot=(-15 if sign > 0 else 195, 45, 0))

    # clips; at 0.2 s into `dig` the pick hits (the game fires its mining event there)
    arm_swing = [(0.0, (30, 0, 0), (0, 0, 0)), (0.25, (0, 0, 0), (0, 0, 0)),
                 (0.5, (-30, 0, 0), (0, 0, 0)), (0.75, (0, 0, 0), (0, 0, 0)), (1.0, (30, 0, 0), (0, 0, 0))]

    def scaled(keys, length, factor=1.0, mirror=False):
        return [(t * length, tuple((-a if mirror else a) * factor for a in rot), off) for t, rot, off in keys]

    m.clip("idle", 1.6, {
        "Body": [(0.0, (0, 0, 0), (0, 0, 0)), (0.8, (2, 0, 0), (0, -0.03, 0)), (1.6, (0, 0, 0), (0, 0, 0))],
        "Head": [(0.0, (0, 0, 0), (0, 0, 0)), (0.8, (-4, 6, 0), (0, 0, 0)), (1.6, (0, 0, 0), (0, 0, 0))],
        "ArmL": [(0.0, (0, 0, -4), (0, 0, 0)), (0.8, (0, 0, -8), (0, 0, 0)), (1.6, (0, 0, -4), (0, 0, 0))],
        "ArmR": [(0.0, (0, 0, 4), (0, 0, 0)), (0.8, (0, 0, 8), (0, 0, 0)), (1.6, (0, 0, 4), (0, 0, 0))],
    })
    run = 0.5
    m.clip("run", run, {
        "Body": [(0.0, (8, 0, 0), (0, 0, 0)), (run / 4, (8, 0, 0), (0, 0.06, 0)), (run / 2, (8, 0, 0), (0, 0, 0)),
                 (3 * run / 4, (8, 0, 0), (0, 0.06, 0)), (run, (8, 0, 0), (0, 0, 0))],
        "LegL": scaled(arm_swing, run, 1.3),
        "LegR": scaled(arm_swing, run, 1.3, mirror=True),
        "ArmL": scaled(arm_swing, run, 1.4, mirror=True),
        "ArmR": scaled(arm_swing, run, 1.4),
    })
    m.clip("dig", 0.8, {
        "ArmR": [(0.0, (-150, 0, 0), (0, 0, 0)), (0.2, (-55, 0, 0), (0, 0, 0)), (0.35, (-50, 0, 0), (0, 0, 0)),
                 (0.8, (-150, 0, 0), (0, 0, 0))],
        "Pickaxe": [(0.0, (-10, 0, 0), (0, 0, 0)), (0.2, (60, 0, 0), (0, 0, 0)), (0.35, (60, 0, 0), (0, 0, 0)),
                    (0.8, (-10, 0, 0), (0, 0, 0))],
        "ArmL": [(0.0, (-40, 0, 0), (0, 0, 0)), (0.2, (-60, 0, 0), (0, 0, 0)), (0.8, (-40, 0, 0), (0, 0, 0))],
        "Body": [(0.0, (-6, 0, 0), (0, 0, 0)), (0.2, (14, 0, 0), (0, -0.04, 0)), (0.35, (12, 0, 0), (0, -0.04, 0)),
                 (0.8, (-6, 0, 0), (0, 0, 0))],
    })
    return m
