"""Render the outpost level dressed with the models, through the game's own camera.

    xvfb-run -a blender -b --python tools/art/render_scene.py -- [--out FILE] [--look X Z] [--wide]

Reads content/levels/outpost.json for where things stand, puts the matching model
at each template's place, scatters a few props, and renders a 720 x 1280 portrait
frame from the player's camera (offset (0, 18, -20), pitched 45 degrees, 50 degree
field of view): how the art reads at phone size. Writes docs/images/outpost.png.
--wide lifts the camera to see the whole island.
"""
import json
import math
import os
import random
import re
import sys

import bpy
import numpy
from mathutils import Vector

if not hasattr(numpy, "bool"):
    numpy.bool = bool  # Blender 3.4's glTF importer still says numpy.bool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import palette  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(ROOT, "content", "models")

# template -> [(model file, node to keep or None, offset in the template's space, yaw)]
DRESS = {
    "templates/economy/IronMine.json": [("rock_iron.glb", "Full", (0, 0, 0), 0)],
    "templates/economy/CopperMine.json": [("rock_copper.glb", "Full", (0, 0, 0), 0)],
    "templates/economy/IronFurnace.json": [("furnace_iron.glb", None, (0, 0, 0), 0),
                                           ("props/area_pad.glb", None, (0, 0, -3.2), 0),
                                           ("props/area_pad.glb", None, (4.6, 0, 0), 0)],
    "templates/economy/CopperFurnace.json": [("furnace_copper.glb", None, (0, 0, 0), 0),
                                             ("props/area_pad.glb", None, (0, 0, -3.2), 0),
                                             ("props/area_pad.glb", None, (4.6, 0, 0), 0)],
    "templates/economy/AutoMiner.json": [("auto_miner.glb", None, (0, 0, 0), 0),
                                         ("rock_copper.glb", "Full", (0, 0, 7), 0),
                                         ("props/area_pad.glb", None, (1.8, 0, 0.5), 0)],
    "templates/economy/AssemblyMachine.json": [("assembly_machine.glb", None, (0, 0, 0), 180),
                                               ("props/area_pad.glb", None, (-3.1, 0, -0.4), 0),
                                               ("props/area_pad.glb", None, (3.1, 0, -0.4), 0),
                                               ("props/area_pad.glb", None, (-2.6, 0, -2.6), 0)],
    "templates/combat/Soldier.json": [("soldier.glb", None, (0, 0, 0), 0)],
    "templates/combat/EnemyBuilding.json": [("enemy_building.glb", None, (0, 0, 0), 0),
                                            ("defender.glb", None, (-2.5, 0, -3.5), 180),
                                            ("defender.glb", None, (2.5, 0, -3.5), 180),
                                            ("attack_pad.glb", None, (0, 0, -8), 0)],
}


def to_blender(p):
    return Vector((p[0], -p[2], p[1]))


def read_level(path):
    with open(path) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    return json.loads(text)


def place(file, node, position, yaw):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(MODELS, file))
    new = [o for o in bpy.data.objects if o not in before]
    for obj in new:
        obj.animation_data_clear()
    if node:
        keep = {o for o in new if o.name.split(".")[0] == node}
        for obj in new:
            if obj not in keep and obj.parent is not None and not any(k.parent is obj for k in keep):
                obj.hide_render = True
    holder = bpy.data.objects.new(file, None)
    bpy.context.scene.collection.objects.link(holder)
    for obj in new:
        if obj.parent is None:
            obj.parent = holder
    holder.location = to_blender(position)
    holder.rotation_euler.z = math.radians(yaw)


def rotate_y(offset, degrees):
    a = math.radians(degrees)
    x, y, z = offset
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def dress_level(level):
    for obj in level["objects"]:
        template = obj.get("template")
        if obj.get("name", "").startswith("Post"):
            place("props/post_marker.glb", None, obj.get("position", [0, 0, 0]), 0)
        if template not in DRESS:
            continue
        pos = obj.get("position", [0, 0, 0])
        yaw = obj.get("rotation", [0, 0, 0])[1]
        for file, node, offset, turn in DRESS[template]:
            o = rotate_y(offset, yaw)
            place(file, node, (pos[0] + o[0], pos[1] + o[1], pos[2] + o[2]), yaw + turn)
    place("miner.glb", None, (0, 0.05, 0), 0)
    place("island_large.glb", None, (2, 0, 8), 0)


def mirror_world():
    """The engine's view flips z (a camera looking along +z has +x on its right), so the
    game shows the world mirrored from Blender's view of it: mirror x to match."""
    world = bpy.data.objects.new("mirror", None)
    bpy.context.scene.collection.objects.link(world)
    for obj in bpy.data.objects:
        if obj.parent is None and obj is not world and obj.type != "CAMERA":
            obj.parent = world
    world.scale.x = -1


def scatter_props(seed=5):
    rng = random.Random(seed)
    spots = []
    for _ in range(160):
        x, z = rng.uniform(-21, 25), rng.uniform(-21, 37)
        if -13 < x < 17 and -21 < z < 34:
            continue  # keep the working area clear: props go round the edges
        spots.append((x, z))
    kinds = ["props/tree_round.glb", "props/tree_pine.glb", "props/bush.glb", "props/stones.glb",
             "props/grass.glb", "props/flowers.glb"]
    for x, z in spots:
        place(rng.choice(kinds), None, (x, 0, z), rng.uniform(0, 360))
    for i in range(6):
        place("props/path_tile.glb", None, (0, 0, 8 + 2 * i), 0)
    for i in range(7):  # along the west side, clear of the yard
        place("props/fence.glb", None, (-15, 0, -2 + 2 * i), 90)


def camera(look_x, look_z, height=18):
    scene = bpy.context.scene
    data = bpy.data.cameras.new("game")
    data.sensor_fit = "VERTICAL"
    data.angle = math.radians(50)
    data.clip_end = 200
    cam = bpy.data.objects.new("game", data)
    scene.collection.objects.link(cam)
    cam.location = to_blender((look_x, height, look_z - height * 20 / 18))
    cam.rotation_euler = (math.radians(45), 0, math.radians(180))
    scene.camera = cam


def light_and_render(out):
    scene = bpy.context.scene
    sun_data = bpy.data.lights.new("sun", "SUN")
    sun_data.energy = 2.6
    sun_data.angle = math.radians(6)
    sun_data.shadow_cascade_max_distance = 150
    sun = bpy.data.objects.new("sun", sun_data)
    scene.collection.objects.link(sun)
    # the level's sun (rotation 50, -30) shines toward +z, down and a little to -x;
    # in Blender's axes with x mirrored like the rest of the scene:
    sun.rotation_euler = Vector((0.32, -0.56, -0.77)).to_track_quat("-Z", "Y").to_euler()
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    bg.inputs["Color"].default_value = palette.linear("blue_light")
    bg.inputs["Strength"].default_value = 0.6
    scene.world = world
    scene.render.engine = "BLENDER_EEVEE"
    scene.eevee.use_soft_shadows = True
    scene.eevee.use_gtao = True
    scene.eevee.shadow_cascade_size = "4096"
    scene.eevee.taa_render_samples = 16
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x = 720
    scene.render.resolution_y = 1280
    scene.render.filepath = out
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.compression = 90
    bpy.ops.render.render(write_still=True)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.join(ROOT, "docs", "images", "outpost.png")
    look = (0.0, 0.0)
    if "--out" in argv:
        out = argv[argv.index("--out") + 1]
    if "--look" in argv:
        i = argv.index("--look")
        look = (float(argv[i + 1]), float(argv[i + 2]))
    bpy.ops.wm.read_factory_settings(use_empty=True)
    dress_level(read_level(os.path.join(ROOT, "content", "levels", "outpost.json")))
    scatter_props()
    mirror_world()
    camera(-look[0], look[1], 60 if "--wide" in argv else 18)
    light_and_render(out)


main()
