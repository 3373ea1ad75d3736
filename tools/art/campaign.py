"""The enemy side and the stations: defender, enemy building, reward chest, the unlock
and attack pads.

The enemy building keeps the layout of templates/combat/EnemyBuilding.json (house at
z +3, three floor tiles in front at z -1.5, flag pole on the right); each tile and the
flag are their own nodes so the game can tint or swap them when the building is seized.
"""
import math

from artlib import Model, ring

HEX = ring(1.5, 6, phase=math.pi / 6)


def build_defender():
    """A red gun turret on a squat base; `Turret` turns, shots leave from `Muzzle`."""
    m = Model("Defender", seed=53)
    base = m.node("Base", (0, 0, 0))
    base.cylinder(0.7, 0.2, (0, 0, 0), "stone_dark", segments=8)
    base.cylinder(0.58, 0.9, (0, 0.2, 0), "steel", segments=8, radius_top=0.48, top="steel_dark")
    base.cylinder(0.5, 0.12, (0, 0.55, 0), "red", segments=8)
    for a in range(4):  # bolted feet
        x, z = 0.62 * math.cos(a * math.pi / 2 + 0.785), 0.62 * math.sin(a * math.pi / 2 + 0.785)
        base.box((0.22, 0.26, 0.22), (x, 0.13, z), "steel_dark")
    turret = m.node("Turret", (0, 1.1, 0))
    turret.cylinder(0.5, 0.16, (0, 1.1, 0), "steel_dark", segments=8)
    turret.box((0.9, 0.55, 0.9), (0, 1.5, 0), "red", bevel=0.08, taper=0.85, top="red_light")
    turret.box((0.5, 0.14, 0.06), (0, 1.55, 0.43), "black")  # sight slit
    turret.box((0.3, 0.06, 0.05), (0, 1.56, 0.46), "fire_hot")
    for x in (-0.52, 0.52):
        turret.box((0.14, 0.4, 0.5), (x, 1.45, 0), "red_dark")
    turret.box((0.26, 0.26, 0.3), (0, 1.5, 0.5), "steel_dark")
    turret.cylinder(0.09, 0.5, (0, 1.5, 0.6), "steel", segments=6, rot=(90, 0, 0))
    turret.cylinder(0.12, 0.1, (0, 1.5, 1.05), "steel_dark", segments=6, rot=(90, 0, 0))
    m.node("Muzzle", (0, 1.5, 1.15), parent="Turret")
    return m


def _house(m):
    house = m.node("House", (0, 0, 3))
    house.box((5.4, 0.5, 4.4), (0, 0.25, 3), "stone_dark", bevel=0.08)
    house.box((5.0, 1.0, 4.0), (0, 0.5 + 0.5, 3), "stone", bevel=0.04)
    house.box((4.9, 1.5, 3.9), (0, 1.5 + 0.75, 3), "plaster")
    house.box((5.1, 0.25, 4.1), (0, 1.5, 3), "red_dark")  # band between stone and timber
    for x in (-0.85, 0.85):  # timber posts on the front, either side of the door
        house.box((0.18, 1.5, 0.1), (x, 2.25, 0.98), "wood_dark")
    for z in (2.0, 4.0):  # and on the sides
        for x in (-2.47, 2.47):
            house.box((0.1, 1.5, 0.18), (x, 2.25, z), "wood_dark")
    house.box((5.0, 0.14, 0.1), (0, 2.95, 0.98), "wood_dark")
    for x in (-2.45, 2.45):
        for z in (1.05, 4.95):
            house.box((0.4, 3.1, 0.4), (x, 1.55, z), "stone_dark", bevel=0.04)
    # gabled roof running along x
    roof = [(3 - 2.2, 0.0), (3 + 2.2, 0.0), (3, 1.4)]  # across z, around the house's middle
    house.prism(roof, 5.5, (-2.75, 3.0, 0), "roof", axis="x")
    house.box((5.7, 0.26, 0.32), (0, 4.4, 3), "red_dark")
    house.box((0.5, 1.0, 0.5), (-1.6, 4.1, 4.1), "stone_dark")  # chimney at the back
    house.box((0.62, 0.14, 0.62), (-1.6, 4.6, 4.1), "stone")
    # door and windows face -z, toward the attack station
    house.box((1.4, 1.9, 0.12), (0, 0.5 + 0.95, 0.97), "wood_dark")
    house.box((1.6, 0.2, 0.16), (0, 2.5, 0.96), "red_dark")
    house.box((0.1, 1.6, 0.05), (0, 1.3, 0.9), "wood")
    for x in (-1.6, 1.6):
        house.box((0.8, 0.7, 0.1), (x, 2.2, 0.97), "black")
        house.box((0.9, 0.12, 0.14), (x, 1.8, 0.94), "stone_dark")
        house.box((0.6, 1.2, 0.05), (x, 0.95, 0.96), "red")  # banners
        house.box((0.3, 0.3, 0.03), (x, 1.05, 0.93), "white")


def _tiles(m):
    for i, x in enumerate((-3.2, 0.0, 3.2), start=1):
        tile = m.node(f"Hex{i}", (x, 0, -1.5))
        # near white on purpose: the game tints each tile's material (red, then green)
        tile.prism([(x + u, -1.5 + v) for u, v in HEX], 0.06, (0, 0, 0), "tile", shrink=0.94)
        tile.prism([(x + u * 0.72, -1.5 + v * 0.72) for u, v in HEX], 0.03, (0, 0.06, 0), "white")


def _flag(m, color, origin=(0, 0, 0), parent=""):
    """The pennant, its pivot where it meets the pole."""
    ox, oy, oz = origin
    flag = m.node("Flag", origin, parent=parent)
    # a swallowtail, with an emblem so it reads from above
    outline = [(0.0, -0.42), (0.65, -0.38), (1.35, -0.45), (1.05, 0.0), (1.35, 0.45), (0.65, 0.38), (0.0, 0.42)]
    flag.prism([(ox + u, oy + v) for u, v in outline], 0.05, (0, 0, oz - 0.025), color, axis="z")
    flag.box((0.34, 0.34, 0.07), (ox + 0.48, oy, oz), "white", rot=(0, 0, 45))
    flag.planar_uv(0, 1)


def _pole(m):
    pole = m.node("FlagPole", (2.8, 0, 1.2))
    pole.cylinder(0.35, 0.3, (2.8, 0, 1.2), "stone_dark", segments=6)
    pole.cylinder(0.07, 7.4, (2.8, 0.3, 1.2), "white", segments=6)
    pole.sphere(0.14, (2.8, 7.75, 1.2), "gold", subdiv=1)
    _flag(m, "red", (2.87, 7.0, 1.2), parent="FlagPole")


def build_player_flag():
    """The flag a seized building flies: the same pennant in blue, pivot at the origin."""
    m = Model("PlayerFlag", seed=60)
    _flag(m, "blue")
    return m


def build_building():
    m = Model("EnemyBuilding", seed=59)
    _house(m)
    _tiles(m)
    _pole(m)
    m.node("TargetPoint", (0, 1.5, 1))
    return m


def build_chest():
    """The reward chest, its lock facing -z like templates/campaign/Chest.json.

    `Lid`'s pivot is its front bottom edge (0, 0.6, -0.45), where the chest template
    places it; the lid hinges at the back edge, so the `open` clip turns it +110
    degrees about x while carrying the pivot round that hinge.
    """
    m = Model("Chest", seed=61)
    base = m.node("Base", (0, 0, 0))
    base.box((1.2, 0.58, 0.9), (0, 0.29, 0), "wood", bevel=0.04, top="wood_dark")
    base.box((1.1, 0.04, 0.8), (0, 0.6, 0), "black")  # the dark inside, seen when open
    for x in (-0.5, 0.5):
        base.box((0.12, 0.6, 0.94), (x, 0.3, 0), "gold_dark")
    base.box((1.24, 0.1, 0.94), (0, 0.05, 0), "wood_dark")
    lid = m.node("Lid", (0, 0.6, -0.45))
    arch = [(0.45 * math.cos(a), 0.3 * math.sin(a)) for a in [i * math.pi / 6 for i in range(7)]]
    lid.prism([(u, 0.6 + v) for u, v in arch], 1.2, (-0.6, 0, 0), "wood", axis="x", top="wood_light")
    for x in (-0.5, 0.5):
        lid.prism([(u * 1.04, 0.6 + v * 1.08) for u, v in arch], 0.12, (x - 0.06, 0, 0), "gold", axis="x")
    lid.box((0.24, 0.28, 0.08), (0, 0.6, -0.46), "gold", bevel=0.02)
    lid.box((0.08, 0.1, 0.04), (0, 0.58, -0.51), "black")
    m.clip("open", 0.4, {"Lid": _hinged(0.4, 110, 0.9)})
    return m


def _hinged(length, degrees, depth, steps=8):
    """Keys that turn a node about x round a hinge `depth` metres behind (+z) its pivot."""
    keys = []
    for i in range(steps + 1):
        a = math.radians(degrees * i / steps)
        offset = (0, depth * math.sin(a), depth - depth * math.cos(a))
        keys.append((length * i / steps, (degrees * i / steps, 0, 0), offset))
    return keys


def _pad(m, rim, inner, mark):
    pad = m.node("Pad", (0, 0, 0))
    pad.cylinder(1.5, 0.08, (0, 0, 0), rim, segments=12)
    pad.cylinder(1.25, 0.04, (0, 0.08, 0), inner, segments=12)
    for a in range(12):  # dashed inner ring
        if a % 2 == 0:
            ang = a * math.pi / 6
            pad.box((0.18, 0.03, 0.36), (1.05 * math.cos(ang), 0.12, 1.05 * math.sin(ang)), mark,
                    rot=(0, -math.degrees(ang), 0))
    return pad


def build_unlock_pad():
    """The unlock station: a yellow ring with an up-arrow."""
    m = Model("UnlockPad", seed=67)
    pad = _pad(m, "signal_yellow", "steel_dark", "signal_yellow")
    pad.prism([(-0.25, -0.5), (0.25, -0.5), (0.25, 0.05), (0.55, 0.05), (0.0, 0.6), (-0.55, 0.05), (-0.25, 0.05)],
              0.04, (0, 0.12, 0), "white")
    return m


def build_attack_pad():
    """The attack station in front of an enemy building: a red ring with a target."""
    m = Model("AttackPad", seed=71)
    pad = _pad(m, "red", "steel_dark", "signal_yellow")
    pad.cylinder(0.6, 0.03, (0, 0.12, 0), "white", segments=12)
    pad.cylinder(0.42, 0.03, (0, 0.15, 0), "red", segments=12)
    pad.cylinder(0.2, 0.03, (0, 0.18, 0), "white", segments=12)
    return m
