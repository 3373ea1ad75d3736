"""The automatic miner, props to dress a level, and the ground the level stands on.

The automatic miner keeps the layout of templates/economy/AutoMiner.json: the rail
runs from the winch at the origin along +z to the rock at z 7, the cart rests at z 0.5.
"""
import math

from artlib import Model, ring

RAIL_LENGTH = 6.5


def build_auto_miner():
    m = Model("AutoMiner", seed=73)
    rail = m.node("Rail", (0, 0, 3.0))
    z0 = 3.0 - RAIL_LENGTH / 2
    for i in range(int(RAIL_LENGTH / 0.65) + 1):
        rail.box((1.2, 0.08, 0.24), (0, 0.04, z0 + 0.1 + i * 0.65), "wood_dark")
    for x in (-0.42, 0.42):
        rail.box((0.08, 0.08, RAIL_LENGTH), (x, 0.12, 3.0), "steel")
    rail.box((1.3, 0.5, 0.2), (0, 0.25, 3.0 + RAIL_LENGTH / 2 + 0.1), "wood")  # buffer at the rock end
    # the winch house behind the cart's home
    winch = m.node("Winch", (0, 0, -1.0))
    winch.box((1.8, 0.16, 1.2), (0, 0.08, -1.0), "stone_dark")
    for x in (-0.7, 0.7):
        winch.box((0.16, 1.3, 0.16), (x, 0.8, -1.0), "wood")
    winch.cylinder(0.26, 1.3, (-0.65, 1.1, -1.0), "steel_dark", segments=8, rot=(0, 0, -90))
    winch.cylinder(0.3, 0.1, (-0.45, 1.1, -1.0), "blue", segments=8, rot=(0, 0, -90))
    winch.cylinder(0.3, 0.1, (0.35, 1.1, -1.0), "blue", segments=8, rot=(0, 0, -90))
    winch.prism([(-1.0, 0.0), (1.0, 0.0), (0.0, 0.5)], 1.2, (0, 1.45, -1.6), "blue", axis="z")
    cart = m.node("Cart", (0, 0.05, 0.5))
    cart.box((0.9, 0.12, 1.2), (0, 0.22, 0.5), "steel_dark")
    cart.box((1.0, 0.44, 1.3), (0, 0.28 + 0.22, 0.5), "blue", bevel=0.04, taper=1.1, top="blue_dark")
    for x in (-0.52, 0.52):  # the rim, four bars round the open top
        cart.box((0.1, 0.08, 1.42), (x, 0.76, 0.5), "iron_light")
    for z in (-0.16, 1.16):
        cart.box((1.14, 0.08, 0.1), (0, 0.76, z), "iron_light")
    cart.box((0.92, 0.02, 1.2), (0, 0.73, 0.5), "black")  # the hollow, seen through the rim
    for x in (-0.6, 0.52):  # wheels just outside the frame
        for z in (0.1, 0.9):
            cart.cylinder(0.13, 0.08, (x, 0.18, z), "steel", segments=8, rot=(0, 0, -90))
    m.node("Seat", (0, 0.8, 0.5), parent="Cart")
    return m


# -- props ---------------------------------------------------------------------------

def build_tree_round(seed=81):
    m = Model("TreeRound", seed=seed)
    tree = m.root
    tree.cylinder(0.2, 1.4, (0, 0, 0), "wood", segments=6, radius_top=0.14)
    tree.sphere(0.95, (0, 2.0, 0), "leaf", subdiv=1, scale=(1, 0.9, 1), jitter=0.1, top="leaf_light",
                bottom="leaf_dark")
    tree.sphere(0.6, (0.55, 1.6, 0.2), "leaf", subdiv=1, jitter=0.1, top="leaf_light", bottom="leaf_dark")
    tree.sphere(0.55, (-0.45, 1.75, -0.3), "leaf_dark", subdiv=1, jitter=0.1, top="leaf")
    return m


def build_tree_pine(seed=83):
    m = Model("TreePine", seed=seed)
    tree = m.root
    tree.cylinder(0.18, 0.8, (0, 0, 0), "wood_dark", segments=6)
    for i, (r, y, h) in enumerate(((1.0, 0.6, 1.3), (0.8, 1.4, 1.15), (0.55, 2.2, 1.0))):
        tree.cylinder(r, h, (0, y, 0), "pine" if i % 2 == 0 else "pine_dark", segments=7, radius_top=0.0,
                      rot=(0, i * 20, 0))
    return m


def build_bush(seed=85):
    m = Model("Bush", seed=seed)
    bush = m.root
    for x, z, r in ((0, 0, 0.5), (0.45, 0.15, 0.38), (-0.4, -0.1, 0.36)):
        bush.sphere(r, (x, r * 0.55, z), "leaf", subdiv=1, jitter=0.12, top="leaf_light", bottom="leaf_dark",
                    flat_bottom=0.3)
    bush.box((0.1, 0.1, 0.1), (0.1, 0.95, 0.25), "flower_pink", rot=(0, 30, 0))
    bush.box((0.1, 0.1, 0.1), (-0.3, 0.6, 0.3), "flower_white", rot=(0, 10, 0))
    return m


def build_stones(seed=87):
    m = Model("Stones", seed=seed)
    rocks = m.root
    for x, z, r, sy in ((0, 0, 0.55, 0.7), (0.6, 0.3, 0.32, 0.8), (-0.45, 0.4, 0.25, 0.7)):
        rocks.sphere(r, (x, 0, z), "stone", subdiv=1, scale=(1.1, sy, 1), jitter=0.15, top="stone_light",
                     flat_bottom=0.0, speckle=("grass_dark", 0.1))
    return m


def build_fence(seed=89):
    """A 2 m fence section along x; its posts stand at x = -1 and +1, so sections chain."""
    m = Model("Fence", seed=seed)
    fence = m.root
    for x in (-1.0, 1.0):
        fence.box((0.16, 0.9, 0.16), (x, 0.45, 0), "wood_dark")
        fence.prism(ring(0.11, 4, phase=0.785), 0.12, (x, 0.9, 0), "wood_dark", shrink=0.1)
    for y in (0.35, 0.7):
        fence.box((2.0, 0.12, 0.07), (0, y, 0), "wood", top="wood_light")
    return m


def build_crate(seed=91):
    m = Model("Crate", seed=seed)
    crate = m.root
    crate.box((0.8, 0.8, 0.8), (0, 0.4, 0), "wood", bevel=0.03, top="wood_light")
    for y in (0.06, 0.74):
        for z in (-0.37, 0.37):
            crate.box((0.84, 0.1, 0.08), (0, y, z), "wood_dark")
        for x in (-0.37, 0.37):
            crate.box((0.08, 0.1, 0.84), (x, y, 0), "wood_dark")
    for z in (-0.41, 0.41):  # a middle plank on the front and back
        crate.box((0.7, 0.12, 0.03), (0, 0.4, z), "wood_dark")
    return m


def build_barrel(seed=93):
    m = Model("Barrel", seed=seed)
    barrel = m.root
    barrel.cylinder(0.34, 0.45, (0, 0, 0), "wood", segments=8, radius_top=0.4)
    barrel.cylinder(0.4, 0.45, (0, 0.45, 0), "wood", segments=8, radius_top=0.34, top="wood_light")
    for y in (0.12, 0.74):
        barrel.cylinder(0.39, 0.07, (0, y, 0), "steel", segments=8)
    return m


def build_grass(seed=95):
    m = Model("Grass", seed=seed)
    tuft = m.root
    for i in range(7):
        a = i * 2.4
        r = 0.12 + 0.05 * (i % 3)
        tuft.cylinder(0.08, 0.2 + 0.07 * (i % 3), (r * math.cos(a), 0, r * math.sin(a)),
                      "grass_dark" if i % 2 else "grass", segments=3, radius_top=0.0, rot=(8 * math.sin(a), 0, 8 * math.cos(a)))
    return m


def build_flowers(seed=97):
    m = Model("Flowers", seed=seed)
    bed = m.root
    for i, (x, z) in enumerate(((0, 0), (0.25, 0.15), (-0.2, 0.2), (0.1, -0.25), (-0.25, -0.15))):
        bed.cylinder(0.025, 0.3, (x, 0, z), "grass_dark", segments=3)
        bed.box((0.12, 0.08, 0.12), (x, 0.32, z), "flower_pink" if i % 2 else "flower_white", rot=(0, 20 * i, 0))
        bed.box((0.05, 0.05, 0.05), (x, 0.37, z), "signal_yellow")
    return m


def build_path_tile(seed=99):
    """A 2 x 2 m patch of flagstones, flush with the ground (a hair above, against z-fighting)."""
    m = Model("PathTile", seed=seed)
    path = m.root
    slabs = [(-0.5, -0.5, 0.9, 0.85), (0.48, -0.52, 0.95, 0.8), (-0.52, 0.48, 0.85, 0.9), (0.5, 0.5, 0.9, 0.92)]
    for i, (x, z, w, d) in enumerate(slabs):
        path.box((w, 0.05, d), (x, 0.025, z), "stone_light" if i % 3 else "stone", rot=(0, 4 * (i - 1.5), 0))
    return m


def build_area_pad(seed=101):
    """The mat of a drop or collect area (2 x 2 m): where the player drops or takes a pile."""
    m = Model("AreaPad", seed=seed)
    pad = m.root
    pad.box((2.0, 0.04, 2.0), (0, 0.02, 0), "white")
    pad.box((1.7, 0.02, 1.7), (0, 0.05, 0), "steel_dark")
    for sx in (-1, 1):
        for sz in (-1, 1):  # corner marks
            pad.box((0.4, 0.02, 0.1), (sx * 0.6, 0.07, sz * 0.72), "signal_yellow")
            pad.box((0.1, 0.02, 0.4), (sx * 0.72, 0.07, sz * 0.6), "signal_yellow")
    return m


def build_boulder(seed=107):
    """A big mossy rock, 2.6 m across, to close off a corner or hide an island edge."""
    m = Model("Boulder", seed=seed)
    rock = m.root
    rock.sphere(1.2, (0, 0, 0), "stone", subdiv=1, scale=(1.1, 0.8, 1.0), jitter=0.16, flat_bottom=0.0,
                top="stone_light", speckle=("grass_dark", 0.12))
    rock.sphere(0.6, (0.9, 0, 0.5), "stone_dark", subdiv=1, jitter=0.18, flat_bottom=0.0, top="stone")
    return m


def build_log_pile(seed=109):
    m = Model("LogPile", seed=seed)
    pile = m.root
    for i, (x, y) in enumerate(((-0.42, 0.2), (0.0, 0.2), (0.42, 0.2), (-0.21, 0.56), (0.21, 0.56), (0.0, 0.92))):
        pile.cylinder(0.2, 1.6, (x, y, -0.8), "wood", segments=7, rot=(90, 0, 0), side="wood_dark",
                      bottom="wood_light")
        pile.cylinder(0.12, 0.02, (x, y, 0.8), "wood_light", segments=7, rot=(90, 0, 0))  # end rings
    return m


def build_lamp(seed=111):
    """A lamp post, 2.6 m, its lantern lit."""
    m = Model("Lamp", seed=seed)
    lamp = m.root
    lamp.cylinder(0.2, 0.2, (0, 0, 0), "stone_dark", segments=6)
    lamp.cylinder(0.07, 2.2, (0, 0.2, 0), "steel_dark", segments=6)
    lamp.box((0.34, 0.4, 0.34), (0, 2.55, 0), "fire_hot", bevel=0.02)
    lamp.prism(ring(0.3, 4, phase=0.785), 0.22, (0, 2.75, 0), "steel_dark", shrink=0.2)
    lamp.box((0.42, 0.06, 0.42), (0, 2.33, 0), "steel_dark")
    return m


def build_signpost(seed=113):
    m = Model("Signpost", seed=seed)
    sign = m.root
    sign.box((0.14, 1.6, 0.14), (0, 0.8, 0), "wood_dark")
    sign.prism([(-0.5, -0.18), (0.45, -0.18), (0.62, 0.0), (0.45, 0.18), (-0.5, 0.18)], 0.06, (0.1, 1.3, -0.1),
               "wood", axis="z", top="wood_light")
    sign.prism([(-0.62, 0.0), (-0.45, -0.18), (0.5, -0.18), (0.5, 0.18), (-0.45, 0.18)], 0.06, (-0.1, 0.85, -0.1),
               "wood", axis="z")
    return m


def build_post_marker(seed=115):
    """Where a waiting robot stands: a small blue ring on the ground, 1.2 m across."""
    m = Model("PostMarker", seed=seed)
    post = m.root
    post.cylinder(0.6, 0.03, (0, 0, 0), "blue", segments=10)
    post.cylinder(0.45, 0.03, (0, 0.02, 0), "blue_light", segments=10)
    post.prism([(-0.14, -0.18), (0.14, -0.18), (0.14, 0.04), (0.26, 0.04), (0.0, 0.3), (-0.26, 0.04), (-0.14, 0.04)],
               0.02, (0, 0.04, 0), "white")
    return m


# -- ground --------------------------------------------------------------------------

def _island_outline(half_w, half_d, corner, rng, count=36, wobble=0.6):
    """A rounded rectangle with a hand-cut edge, in (x, z)."""
    pts = []
    for i in range(count):
        a = 2 * math.pi * i / count
        cx, cz = math.cos(a), math.sin(a)
        # superellipse: square-ish with round corners
        p = 2 + 6 * (1 - corner)
        x = half_w * math.copysign(abs(cx) ** (2 / p), cx)
        z = half_d * math.copysign(abs(cz) ** (2 / p), cz)
        k = 1 + rng.uniform(-wobble, wobble) / max(half_w, half_d)
        pts.append((x * k, z * k))
    return pts


def _blob(rng, x, z, radius, count=9):
    """An irregular round patch outline around (x, z)."""
    return [(x + radius * (0.75 + 0.5 * rng.random()) * math.cos(2 * math.pi * i / count),
             z + radius * (0.75 + 0.5 * rng.random()) * math.sin(2 * math.pi * i / count)) for i in range(count)]


def build_island(name, width, depth, seed):
    """A floating island: grass on top at y = 0 with a sandy lip, cliffs tapering down below.

    The top is darker toward the rim and has lighter meadow patches (1 cm steps, clear
    of z-fighting from the game's camera) so a bare level does not read as one flat colour.
    """
    m = Model(name, seed=seed, shade_jitter=0.05)
    ground = m.root
    outline = _island_outline(width / 2, depth / 2, 0.6, m.rng)

    def scaled(k):
        return [(x * k, z * k) for x, z in outline]

    hidden_bottom = (False, True)
    ground.prism(scaled(1.0), 0.3, (0, -0.5, 0), "sand", caps=hidden_bottom)
    # the top stays at or below y 0, so the level's own paths and yards (drawn a few
    # millimetres up) always cover it
    ground.prism(scaled(0.965), 0.48, (0, -0.5, 0), "grass_dark", side="dirt", caps=hidden_bottom)
    ground.prism(scaled(0.9), 0.01, (0, -0.02, 0), "grass", caps=hidden_bottom)
    rng = m.rng
    for _ in range(10):
        x, z = rng.uniform(-0.6, 0.6) * width / 2, rng.uniform(-0.6, 0.6) * depth / 2
        ground.prism(_blob(rng, x, z, rng.uniform(2.0, 4.5)), 0.01, (0, -0.01, 0), "meadow", caps=hidden_bottom)
    ground.prism(scaled(0.985), 1.2, (0, -1.7, 0), "cliff", shrink=1.0 / 0.985, caps=(False, False))
    ground.prism(scaled(0.9), 2.2, (0, -3.9, 0), "cliff_dark", shrink=1.09, caps=(False, False))
    ground.prism(scaled(0.55), 2.5, (0, -6.4, 0), "stone_dark", shrink=1.62, caps=(True, False))
    # boulders along the rim, half sunk, to break the straight edge
    for i in range(0, len(outline), 3):
        x, z = outline[i]
        ground.sphere(0.6 + 0.4 * rng.random(), (x * 0.99, -0.6, z * 0.99), "stone", subdiv=1, jitter=0.2,
                      scale=(1.2, 0.8, 1.2), top="grass_dark")
    return m


def build_ground_tile(seed=103):
    """A 4 x 4 m grass block with dirt sides, to build any shape of yard from squares."""
    m = Model("GroundTile", seed=seed)
    tile = m.root
    tile.box((4, 0.3, 4), (0, -0.15, 0), "grass", side="grass_dark")
    tile.box((3.96, 1.2, 3.96), (0, -0.9, 0), "cliff", taper=1.0)
    tile.box((3.7, 0.8, 3.7), (0, -1.9, 0), "cliff_dark", taper=1.05)
    return m


def build_yard(seed=105):
    """A 6 x 6 m paved yard to set machines on: flagstones with a kerb."""
    m = Model("Yard", seed=seed)
    yard = m.root
    yard.box((6.0, 0.06, 6.0), (0, 0.03, 0), "stone_dark")
    for i in range(4):
        for j in range(4):
            yard.box((1.36, 0.04, 1.36), (-2.25 + 1.5 * i, 0.07, -2.25 + 1.5 * j),
                     "stone_light" if (i + j) % 2 else "stone", rot=(0, m.rng.uniform(-2, 2), 0))
    return m
