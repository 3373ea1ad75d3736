"""The player's robot soldier: six parts that can each fall off and dissolve.

Head, Body, LeftArm, RightArm, LeftLeg and RightLeg are separate nodes with one mesh
each, pivoting at their joints (neck, hips, shoulders, hips). The gun is its own node
under RightArm so the game can move it to another mount when that arm is lost.
"""
from artlib import Model

HIP_Y = 0.8
SHOULDER_Y = 1.32
NECK_Y = 1.44


def build():
    m = Model("Soldier", seed=23)
    body = m.node("Body", (0, HIP_Y, 0))
    body.box((0.46, 0.16, 0.32), (0, HIP_Y + 0.06, 0), "steel_dark")
    body.box((0.74, 0.5, 0.48), (0, HIP_Y + 0.38, 0), "blue", bevel=0.07, taper=1.08)
    body.box((0.44, 0.28, 0.06), (0, HIP_Y + 0.42, 0.25), "iron_light")  # chest plate
    body.box((0.14, 0.14, 0.04), (0, HIP_Y + 0.42, 0.29), "glow_cyan")  # power core
    body.box((0.5, 0.36, 0.18), (0, HIP_Y + 0.4, -0.3), "steel")  # back pack
    for x in (-0.15, 0.15):
        body.cylinder(0.06, 0.16, (x, HIP_Y + 0.6, -0.32), "steel_dark", segments=6)  # exhausts
    body.box((0.3, 0.08, 0.26), (0, NECK_Y - 0.02, 0), "steel_dark")  # collar

    head = m.node("Head", (0, NECK_Y, 0), parent="Body")
    head.cylinder(0.1, 0.08, (0, NECK_Y, 0), "steel_dark", segments=6)
    head.box((0.52, 0.4, 0.44), (0, NECK_Y + 0.26, 0), "iron_light", bevel=0.06)
    head.box((0.42, 0.11, 0.06), (0, NECK_Y + 0.28, 0.22), "black")  # visor
    for x in (-0.1, 0.1):
        head.box((0.1, 0.06, 0.04), (x, NECK_Y + 0.28, 0.25), "glow_cyan")  # eyes
    for x in (-0.28, 0.28):
        head.box((0.06, 0.18, 0.18), (x, NECK_Y + 0.26, 0), "blue")  # ear caps
    head.cylinder(0.025, 0.22, (0.14, NECK_Y + 0.46, -0.06), "steel", segments=4)  # antenna
    head.box((0.08, 0.08, 0.08), (0.14, NECK_Y + 0.7, -0.06), "signal_yellow")

    for name, x in (("LeftArm", -1), ("RightArm", 1)):
        arm = m.node(name, (0.44 * x, SHOULDER_Y, 0), parent="Body")
        arm.box((0.26, 0.22, 0.3), (0.48 * x, SHOULDER_Y, 0), "blue", bevel=0.05)  # shoulder pad
        arm.box((0.14, 0.3, 0.14), (0.48 * x, SHOULDER_Y - 0.24, 0), "steel")
        arm.box((0.18, 0.2, 0.18), (0.48 * x, SHOULDER_Y - 0.46, 0), "iron")
        arm.box((0.2, 0.14, 0.2), (0.48 * x, SHOULDER_Y - 0.62, 0.02), "steel_dark")  # fist

    for name, x in (("LeftLeg", -1), ("RightLeg", 1)):
        leg = m.node(name, (0.18 * x, HIP_Y, 0))
        leg.box((0.16, 0.3, 0.16), (0.18 * x, HIP_Y - 0.18, 0), "steel")
        leg.box((0.24, 0.36, 0.28), (0.18 * x, HIP_Y - 0.48, 0.01), "blue", bevel=0.04)
        leg.box((0.28, 0.14, 0.4), (0.18 * x, 0.07, 0.05), "steel_dark")

    # a chunky blaster held forward in the right fist; its muzzle is where shots start
    grip = (0.48, SHOULDER_Y - 0.62, 0.1)
    gun = m.node("Gun", grip, parent="RightArm")
    gun.box((0.16, 0.18, 0.42), (grip[0], grip[1], grip[2] + 0.14), "steel_dark")
    gun.cylinder(0.06, 0.3, (grip[0], grip[1] + 0.02, grip[2] + 0.34), "steel", segments=6, rot=(90, 0, 0))
    gun.box((0.18, 0.06, 0.2), (grip[0], grip[1] + 0.12, grip[2] + 0.1), "blue_light")
    m.node("Muzzle", (grip[0], grip[1] + 0.02, grip[2] + 0.66), parent="Gun")
    _clips(m)
    return m


def _swing(length, amount, opposite=False):
    """A looping swing about x: back, middle, forward, middle, back (or the other way round)."""
    sign = -1 if opposite else 1
    return [(length * i / 4, (sign * amount * a, 0, 0), (0, 0, 0)) for i, a in enumerate((1, 0, -1, 0, 1))]


def _clips(m):
    zero = (0, 0, 0)
    m.clip("idle", 1.2, {
        "Body": [(0.0, zero, zero), (0.6, zero, (0, -0.03, 0)), (1.2, zero, zero)],
        "Head": [(0.0, (0, -8, 0), zero), (0.6, (0, 8, 0), zero), (1.2, (0, -8, 0), zero)],
        "RightArm": [(0.0, (-10, 0, 0), zero), (0.6, (-6, 0, 0), zero), (1.2, (-10, 0, 0), zero)],
    })
    walk = 0.6
    m.clip("walk", walk, {
        "LeftLeg": _swing(walk, 30),
        "RightLeg": _swing(walk, 30, opposite=True),
        "LeftArm": _swing(walk, 25, opposite=True),
        "RightArm": [(0.0, (-10, 0, 0), zero), (walk, (-10, 0, 0), zero)],
        "Body": [(0.0, zero, zero), (walk / 4, zero, (0, 0.05, 0)), (walk / 2, zero, zero),
                 (3 * walk / 4, zero, (0, 0.05, 0)), (walk, zero, zero)],
    })
    m.clip("shoot", 0.3, {
        "RightArm": [(0.0, (-10, 0, 0), zero), (0.06, (-24, 0, 0), (0, 0, -0.08)), (0.3, (-10, 0, 0), zero)],
        "Body": [(0.0, zero, zero), (0.06, (-4, 0, 0), zero), (0.3, zero, zero)],
    })
