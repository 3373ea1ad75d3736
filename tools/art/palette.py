"""The one colour palette every model is painted from.

Colours are written as sRGB hex, the way an artist picks them; `linear()` turns
them into the linear values glTF stores in COLOR_0. Change a colour here and run
`bash tools/art/make_all.sh`: every model that uses it is repainted.
"""

PALETTE = {
    # player side
    "blue": "#3F8CFF",
    "blue_dark": "#2657B8",
    "blue_light": "#8FC6FF",
    "skin": "#FFC79A",
    "skin_dark": "#E89F70",
    "hair": "#6B3F22",
    "helmet": "#FFC21A",
    "helmet_dark": "#E59400",
    "boot": "#4A3426",
    # enemy side
    "red": "#EE4A3B",
    "red_dark": "#A8281F",
    "red_light": "#FF8C7A",
    # metals and ores
    "iron": "#93AEDB",
    "iron_dark": "#5E739C",
    "iron_light": "#D4E4FF",
    "copper": "#F08A3C",
    "copper_dark": "#B85A22",
    "copper_light": "#FFBE7A",
    "steel": "#5E6778",
    "steel_dark": "#3A404C",
    "gold": "#FFD23A",
    "gold_dark": "#D99A12",
    # nature
    "stone": "#8E8A8C",
    "stone_dark": "#66626A",
    "stone_light": "#ABA6A4",
    "grass": "#7CCB4E",
    "grass_dark": "#5AA637",
    "grass_light": "#A6E36B",
    "meadow": "#92D65C",
    "leaf": "#5DBB3E",
    "leaf_dark": "#3C8F2C",
    "leaf_light": "#8FDB5A",
    "pine": "#3E9E58",
    "pine_dark": "#2A7542",
    "dirt": "#B5844F",
    "dirt_dark": "#8A5E36",
    "cliff": "#A0744A",
    "cliff_dark": "#7A5434",
    "sand": "#EBD59C",
    "flower_pink": "#FF7FB0",
    "flower_white": "#FFF6E0",
    # wood and built things
    "wood": "#B07A45",
    "wood_dark": "#7E522C",
    "wood_light": "#D3A06A",
    "brick": "#C8674A",
    "roof": "#B3362E",
    "plaster": "#EFE3CE",
    # light and signals
    "fire": "#FF8A1F",
    "fire_hot": "#FFD94A",
    "glow_cyan": "#6BF2FF",
    "white": "#F7F7F2",
    "tile": "#EDEDE6",
    "black": "#24272E",
    "signal_yellow": "#FFD83A",
    "signal_green": "#5FE07A",
}


def srgb(name):
    """The colour as sRGB floats 0..1."""
    value = PALETTE[name].lstrip("#")
    return tuple(int(value[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear(name):
    """The colour as linear RGBA, which is what glTF's COLOR_0 holds."""
    return tuple(_to_linear(c) for c in srgb(name)) + (1.0,)
