"""The production machines: the two smelting furnaces with press and belt, and the
robot assembly machine.

The furnaces keep the layout of templates/economy/IronFurnace.json: the mouth faces
-z (where ore is dropped), ingots leave on the right (+x) under the press and run
down the belt. Node pivots sit where the template's objects stand.
"""
from artlib import Model, ring

FURNACE = {
    "iron": {"wall": "stone_light", "trim": "iron_dark", "metal": "iron", "metal_light": "iron_light", "seed": 41},
    "copper": {"wall": "brick", "trim": "copper_dark", "metal": "copper", "metal_light": "copper_light", "seed": 43},
}

PRESS_X = 2.0
BELT_X = 2.6
BELT_Y = 0.55
BELT_LENGTH = 2.6


def _furnace_body(m, f):
    body = m.node("Body", (0, 0, 0))
    body.box((2.5, 0.24, 2.3), (0, 0.12, 0), "stone_dark", bevel=0.05)
    body.box((2.2, 1.7, 2.0), (0, 0.24 + 0.85, 0), f["wall"], bevel=0.08, taper=0.94)
    for x in (-1.0, 1.0):  # corner posts in the metal's colour
        for z in (-0.9, 0.9):
            body.box((0.26, 1.8, 0.26), (x, 0.24 + 0.9, z), f["trim"], bevel=0.03)
    body.box((2.4, 0.22, 2.2), (0, 2.08, 0), "steel_dark", bevel=0.04)
    # the hood wears the metal's colour, so the two furnaces tell apart from afar
    body.prism(ring(1.55, 4, phase=0.785398), 0.6, (0, 2.19, 0), f["metal"], shrink=0.55, top=f["metal_light"])
    body.cylinder(0.26, 1.1, (0.45, 2.5, 0.35), "steel_dark", segments=8)
    body.cylinder(0.34, 0.16, (0.45, 3.5, 0.35), "steel", segments=8)
    # the mouth: a dark arch with the fire inside, a tray in front for the ore
    body.box((1.3, 1.1, 0.16), (0, 1.05, -1.02), "stone_dark")
    body.box((1.0, 0.8, 0.06), (0, 1.0, -1.08), "fire", bottom="fire_hot")
    body.box((0.9, 0.3, 0.07), (0, 0.75, -1.1), "fire_hot")
    body.box((1.4, 0.12, 0.4), (0, 0.5, -1.2), "steel")
    # sign: an ingot of the furnace's metal on a plate over the mouth
    body.box((0.8, 0.42, 0.06), (0, 1.82, -1.02), "steel_dark")
    body.prism([(-0.22, -0.1), (0.22, -0.1), (0.22, 0.1), (-0.22, 0.1)], 0.05, (0, 1.82, -1.1), f["metal"],
               axis="z", shrink=1.0)
    # the side hatch where ingots come out, onto the belt
    body.box((0.12, 0.6, 0.8), (1.12, 0.8, 0), "steel_dark")
    body.box((0.06, 0.4, 0.6), (1.16, 0.8, 0), "fire_hot")
    return body


def _press(m, f):
    press = m.node("Press", (PRESS_X, 0, 0))
    for z in (-0.62, 0.62):
        press.box((0.22, 2.6, 0.22), (PRESS_X, 1.3, z), "steel")
    press.box((0.5, 0.36, 1.6), (PRESS_X, 2.6, 0), "signal_yellow", bevel=0.04)
    for z in (-0.5, 0.0, 0.5):
        press.box((0.52, 0.36, 0.14), (PRESS_X, 2.6, z), "black")  # hazard stripes
    for i, z in enumerate((-0.25, 0.25), start=1):
        head = m.node(f"PressHead{i}", (PRESS_X, 2.0, z), parent="Press")
        head.cylinder(0.07, 0.5, (PRESS_X, 2.2, z), "iron_light", segments=6)
        head.box((0.56, 0.42, 0.42), (PRESS_X, 2.0, z), "steel_dark", bevel=0.03)
        head.box((0.5, 0.08, 0.36), (PRESS_X, 1.75, z), f["metal_light"])


def _belt(m):
    belt = m.node("Belt", (BELT_X, 0, 0))
    x0, x1 = BELT_X - BELT_LENGTH / 2, BELT_X + BELT_LENGTH / 2
    for z in (-0.45, 0.45):
        belt.box((BELT_LENGTH + 0.1, 0.16, 0.08), (BELT_X, BELT_Y, z), "signal_yellow")
    for x in (x0 + 0.12, x1 - 0.12):
        belt.cylinder(0.1, 0.84, (x, BELT_Y - 0.04, -0.42), "steel", segments=8, rot=(90, 0, 0))
        for z in (-0.4, 0.4):
            belt.box((0.12, BELT_Y - 0.05, 0.12), (x, (BELT_Y - 0.05) / 2, z), "steel_dark")
    surface = m.node("BeltSurface", (BELT_X, BELT_Y, 0), parent="Belt")
    surface.box((BELT_LENGTH, 0.06, 0.8), (BELT_X, BELT_Y, 0), "steel_dark")
    # v runs along the belt (+x), u across it: the scrolling stripes material moves along v
    surface.planar_uv(2, 0)


def build_furnace(metal):
    f = FURNACE[metal]
    m = Model(f"{metal.capitalize()}Furnace", seed=f["seed"])
    _furnace_body(m, f)
    _press(m, f)
    _belt(m)
    return m


def build_assembly():
    """The robot factory: ingots go in at the hoppers, a robot walks out of the door (+z).

    AssemblyMachine.json turns this model 180 degrees to face its door to -z, and
    places each node from the pivots below: keep them. The copper hopper is on the
    model's left (-x) so that, turned round, it stands over the template's copper
    input on +x, and iron over iron on -x.
    """
    m = Model("AssemblyMachine", seed=47)
    body = m.node("Body", (0, 0, 0))
    body.box((3.6, 0.24, 3.2), (0, 0.12, 0), "steel_dark", bevel=0.05)
    body.box((3.2, 2.5, 2.8), (0, 0.24 + 1.25, 0), "blue", bevel=0.1)
    body.box((3.3, 0.3, 2.9), (0, 2.6, 0), "steel", bevel=0.05)
    for x in (-1.55, 1.55):
        body.box((0.18, 2.4, 0.18), (x, 1.4, 1.35), "signal_yellow")
    # doorway frame at the front, dark inside so the open door shows a hole
    body.box((1.9, 2.1, 0.1), (0, 0.24 + 1.05, 1.41), "steel_dark")
    body.box((2.2, 0.3, 0.16), (0, 2.3, 1.44), "signal_yellow")
    body.box((0.5, 0.5, 0.06), (0, 2.3, 1.53), "white")  # robot face on the sign
    for x in (-0.1, 0.1):
        body.box((0.08, 0.1, 0.04), (x, 2.34, 1.57), "glow_cyan")
    # hoppers: copper on the model's left, iron on its right (see above)
    for x, metal, light in ((-1.2, "copper", "copper_light"), (1.2, "iron", "iron_light")):
        body.prism(ring(0.55, 4, phase=0.785398), 0.6, (x, 2.75, -0.6), "steel", shrink=1.5, top="steel_dark")
        body.box((0.9, 0.14, 0.9), (x, 3.4, -0.6), metal, top=light)
        body.box((0.06, 1.9, 0.7), (x * 1.34, 1.3, -0.4), metal)  # coloured side stripe
    body.box((3.0, 0.2, 0.9), (0, 0.34, 2.0), "steel")  # ramp the robot steps down
    body.box((0.8, 0.06, 0.5), (0, 0.46, 2.1), "signal_yellow")

    head = m.node("Head", (0, 2.75, 0.2))
    head.box((1.2, 0.2, 1.2), (0, 2.85, 0.2), "steel_dark")
    head.cylinder(0.3, 0.7, (0, 2.95, 0.2), "iron_light", segments=8)
    head.box((1.0, 0.45, 1.0), (0, 3.8, 0.2), "signal_yellow", bevel=0.05)
    head.box((1.02, 0.1, 1.02), (0, 3.7, 0.2), "black")
    # the door hinges on its left edge and swings outward (rotate about y)
    door = m.node("Door", (-0.8, 0.24, 1.48))
    door.box((1.6, 1.9, 0.1), (0, 0.24 + 0.95, 1.48), "blue_light", bevel=0.03)
    door.box((1.4, 0.18, 0.12), (0, 0.24 + 1.3, 1.5), "signal_yellow")
    door.box((1.4, 0.18, 0.12), (0, 0.24 + 0.6, 1.5), "signal_yellow")
    door.box((0.1, 0.3, 0.08), (0.65, 0.24 + 0.95, 1.56), "steel_dark")
    m.node("Spawn", (0, 0.24, 2.4))
    return m
