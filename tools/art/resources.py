"""Mines, ore chunks and ingots, for iron and copper alike.

A mine rock has three stages as sibling nodes at the same spot (Full, Half, Small):
the game shows one at a time as the rock is dug down. Loose pieces (ore, ingots) pivot
at their centre, not their base: their colliders and the carried stack's anchors are
centred on them.
"""
from artlib import Model

ORE = {
    "iron": {"ore": "iron", "light": "iron_light", "dark": "iron_dark", "seed": 31},
    "copper": {"ore": "copper", "light": "copper_light", "dark": "copper_dark", "seed": 37},
}


def _crystal(node, at, height, width, color, top, lean):
    """A blunt ore crystal standing out of the rock."""
    node.box((width, height, width), (at[0], at[1] + height * 0.4, at[2]), color,
             rot=lean, taper=0.45, top=top)


def _stage(m, name, metal, scale, boulders, crystals):
    node = m.node(name, (0, 0, 0))
    c = ORE[metal]
    for (x, z, r, squash) in boulders:
        r *= scale
        node.sphere(r, (x * scale, 0, z * scale), "stone", subdiv=1, scale=(1.1, squash, 1.0), jitter=0.14,
                    rot=(0, m.rng.uniform(0, 360), 0), flat_bottom=0.0, top="stone_light",
                    speckle=(c["ore"], 0.18))
    for (x, y, z, h, lean) in crystals:
        _crystal(node, (x * scale, y * scale, z * scale), h * scale, 0.22 * scale, c["ore"], c["light"], lean)
    return node


def build_rock(metal):
    m = Model(f"{metal.capitalize()}Rock", seed=ORE[metal]["seed"])
    big = [(0, 0, 0.72, 0.85), (0.55, 0.35, 0.38, 0.8), (-0.5, 0.3, 0.34, 0.7), (0.15, -0.55, 0.3, 0.7)]
    spikes = [(0.1, 0.85, 0.1, 0.5, (10, 0, -12)), (-0.35, 0.6, 0.2, 0.42, (25, 0, 25)),
              (0.4, 0.55, -0.2, 0.4, (-20, 0, -30)), (0.0, 0.55, -0.45, 0.36, (-35, 0, 5)),
              (0.6, 0.25, 0.4, 0.3, (20, 0, -35)), (-0.55, 0.25, -0.3, 0.3, (-20, 0, 35))]
    _stage(m, "Full", metal, 1.15, big, spikes)
    half = [(0, 0, 0.6, 0.65), (0.45, 0.3, 0.3, 0.7), (-0.4, -0.3, 0.28, 0.6)]
    _stage(m, "Half", metal, 1.0, half, [(0.05, 0.55, 0.05, 0.42, (10, 0, -12)), (-0.3, 0.4, 0.2, 0.36, (25, 0, 25)),
                                         (0.35, 0.35, -0.2, 0.34, (-20, 0, -30))])
    small = [(0, 0, 0.42, 0.45), (0.45, 0.25, 0.22, 0.6), (-0.35, -0.3, 0.2, 0.5), (-0.4, 0.35, 0.16, 0.6)]
    _stage(m, "Small", metal, 1.0, small, [(0.05, 0.1, 0.05, 0.3, (15, 0, -20)), (0.4, 0.05, 0.2, 0.24, (20, 0, -35))])
    return m


def build_ore(metal):
    c = ORE[metal]
    m = Model(f"{metal.capitalize()}Ore", seed=c["seed"] + 1)
    chunk = m.node("Chunk", (0, 0, 0))
    # a lump of rock with ore bursting out of it, so it reads as ore and not as a pebble
    chunk.sphere(0.2, (0, -0.02, 0), "stone", subdiv=1, scale=(1.15, 0.7, 1.05), jitter=0.18, rot=(0, 20, 0),
                 top="stone_light")
    for x, z, h, lean in ((0.02, 0.0, 0.22, (5, 0, -8)), (-0.11, 0.07, 0.16, (20, 0, 30)),
                          (0.12, -0.06, 0.15, (-20, 0, -30)), (-0.05, -0.11, 0.13, (-30, 0, 10))):
        chunk.box((0.12, h, 0.12), (x, 0.0 + h * 0.25, z), c["ore"], rot=lean, taper=0.5, top=c["light"])
    return m


def build_ingot(metal):
    c = ORE[metal]
    m = Model(f"{metal.capitalize()}Ingot", seed=c["seed"] + 2)
    bar = m.node("Bar", (0, 0, 0))
    outline = [(-0.25, -0.15), (0.25, -0.15), (0.25, 0.15), (-0.25, 0.15)]
    bar.prism(outline, 0.2, (0, -0.1, 0), c["ore"], shrink=0.8, top=c["light"], bottom=c["dark"])
    bar.box((0.22, 0.02, 0.08), (0, 0.1, 0), c["dark"])  # stamped mark
    return m
