"""Render a contact sheet of the models, seen the way the game's camera sees them.

    xvfb-run -a blender -b --python tools/art/render_preview.py -- [--out FILE] [--pose CLIP@SECONDS] [--size N] [files...]

Without files it shows every model in the manifest and writes docs/images/models.png.
Each model is scaled to fit its cell (its real size is in the label); `--pose dig@0.2`
shows animated models at that moment of that clip. Needs an OpenGL context (EEVEE),
hence xvfb-run on a machine without a display.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Matrix, Vector

# Blender 3.4's glTF importer still says numpy.bool, which new numpy dropped
if not hasattr(numpy, "bool"):
    numpy.bool = bool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import manifest  # noqa: E402
import check_models  # noqa: E402
import palette  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(ROOT, "content", "models")
CELL = 4.0
TURNED = {e["file"]: e.get("turn", False) for e in manifest.MODELS}


def arguments():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    opts = {"out": os.path.join(ROOT, "docs", "images", "models.png"), "pose": None, "size": 1200,
            "columns": 6, "files": [], "real": False}
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("--out", "--pose", "--size", "--columns"):
            opts[a[2:]] = argv[i + 1]
            i += 2
            continue
        if a == "--real":
            opts["real"] = True
        else:
            opts["files"].append(a)
        i += 1
    opts["size"] = int(opts["size"])
    opts["columns"] = int(opts["columns"])
    return opts


def bounds(objects):
    lo = Vector((math.inf,) * 3)
    hi = Vector((-math.inf,) * 3)
    for obj in objects:
        if obj.type != "MESH":
            continue
        for corner in obj.bound_box:
            p = obj.matrix_world @ Vector(corner)
            lo = Vector(min(a, b) for a, b in zip(lo, p))
            hi = Vector(max(a, b) for a, b in zip(hi, p))
    return lo, hi


def rest_pose(objects, path):
    """Put every node back on its file's own transform; the importer leaves a clip applied."""
    doc, _ = check_models.read_glb(path)
    rest = {n.get("name"): n for n in doc.get("nodes", [])}
    for obj in objects:
        obj.animation_data_clear()
        node = rest.get(obj.name.split(".")[0] if obj.name[-4:-3] == "." else obj.name)
        if node is None or obj.type == "ARMATURE":
            continue
        x, y, z = node.get("translation", [0, 0, 0])
        qx, qy, qz, qw = node.get("rotation", [0, 0, 0, 1])
        obj.location = (x, -z, y)
        obj.rotation_mode = "QUATERNION"
        obj.rotation_quaternion = (qw, qx, -qz, qy)


def keep_only(objects, node_name):
    """Show one node (with its children) of a file, e.g. one stage of a rock."""
    def inside(obj):
        while obj is not None:
            if obj.name.split(".")[0] == node_name:
                return True
            obj = obj.parent
        return False

    def holds(obj):
        return any(inside(o) and is_above(obj, o) for o in objects)

    def is_above(obj, other):
        while other is not None:
            if other is obj:
                return True
            other = other.parent
        return False

    kept = [o for o in objects if inside(o) or holds(o)]
    for obj in objects:
        if obj not in kept:
            obj.hide_render = True
            obj.hide_viewport = True
    return kept


def import_model(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    holder = bpy.data.objects.new(os.path.basename(path), None)
    bpy.context.scene.collection.objects.link(holder)
    for obj in new:
        if obj.parent is None:
            obj.parent = holder
    return holder, new


def pose(objects, spec):
    """spec is CLIP@SECONDS; the model shows that moment of that clip."""
    clip, seconds = spec.split("@")
    frame = float(seconds) * 30 + 1
    for obj in objects:
        ad = obj.animation_data
        if ad is None:
            continue
        for track in ad.nla_tracks:
            for strip in track.strips:
                if strip.action and strip.action.name.startswith(clip):
                    ad.action = strip.action
            track.mute = True
    bpy.context.scene.frame_set(int(frame))
    # freeze the pose: the scene has one clock, and each model may want its own moment
    frozen = {obj: obj.matrix_world.copy() for obj in objects}
    for obj in objects:
        obj.animation_data_clear()

    def depth(obj):
        return 0 if obj.parent is None else 1 + depth(obj.parent)

    for obj in sorted(objects, key=depth):
        obj.matrix_world = frozen[obj]
    bpy.context.scene.frame_set(1)


def label(text, at, size):
    curve = bpy.data.curves.new("label", "FONT")
    curve.body = text
    curve.size = size
    curve.align_x = "CENTER"
    obj = bpy.data.objects.new("label", curve)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = at
    obj.rotation_euler = (math.radians(45), 0, 0)
    mat = bpy.data.materials.new("ink")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.02, 0.03, 0.05, 1)
    curve.materials.append(mat)


def ground(width, depth, center):
    bpy.ops.mesh.primitive_plane_add(size=1, location=center)
    plane = bpy.context.active_object
    plane.scale = (width, depth, 1)
    mat = bpy.data.materials.new("floor")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = palette.linear("grass_light")
    plane.data.materials.append(mat)


def main():
    opts = arguments()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    files = opts["files"] or [spec for e in manifest.MODELS for spec in e.get("preview", [e["file"]])]
    cols = min(opts["columns"], len(files))
    rows = math.ceil(len(files) / cols)
    for i, spec in enumerate(files):
        # a file may carry its own pose: miner.glb@dig@0.2
        name, _, own_pose = spec.partition("@")
        name, _, only_node = name.partition("#")
        holder, objects = import_model(os.path.join(MODELS, name))
        if only_node:
            objects = keep_only(objects, only_node)
        if own_pose or opts["pose"]:
            pose(objects, own_pose or opts["pose"])
        else:
            rest_pose(objects, os.path.join(MODELS, name))
        bpy.context.view_layer.update()
        lo, hi = bounds(objects)
        size = hi - lo
        # seen at 45 degrees, depth and height share the cell's rows
        fit = 1.0 if opts["real"] else min(CELL * 0.7 / max(size.x, size.y, 0.01), CELL * 0.55 / max(size.z, 0.01),
                                           CELL * 0.95 / max(size.y + size.z, 0.01))
        col, row = i % cols, i // cols
        cx, cy = (col - (cols - 1) / 2) * CELL, -(row - (rows - 1) / 2) * CELL * 1.05
        centre = (lo + hi) / 2
        # the engine's view flips z, so it shows a model mirrored from Blender's view of it;
        # mirror x here to show what the game shows
        turn = math.pi if TURNED.get(name) else 0.0  # a model that works toward -z faces the sheet
        holder.scale = (-fit, fit, fit)
        holder.rotation_euler.z = turn
        holder.location = Vector((cx, cy, -lo.z * fit)) - Matrix.Rotation(turn, 3, "Z") @ Vector(
            (-fit * centre.x, fit * centre.y, 0))
        # Blender is z-up: a glTF model's height is z here, its depth y
        label(f"{os.path.basename(name)[:-4]}  {size.x:.1f}x{size.z:.1f}x{size.y:.1f} m", (cx, cy - CELL * 0.45, 0.02), 0.22)
    width, depth = cols * CELL, rows * CELL * 1.05
    ground(width + 2, depth + 2, (0, 0, 0))

    scene = bpy.context.scene
    cam_data = bpy.data.cameras.new("cam")
    cam_data.type = "ORTHO"
    # the camera looks down at 45 degrees: the sheet's depth shows foreshortened
    view_w, view_h = width + 1.0, depth * 0.72 + 2.5
    cam_data.ortho_scale = max(view_w, view_h)
    cam = bpy.data.objects.new("cam", cam_data)
    scene.collection.objects.link(cam)
    cam.location = (0, -60 + 0.6, 60)
    cam.rotation_euler = (math.radians(45), 0, 0)
    scene.camera = cam

    sun_data = bpy.data.lights.new("sun", "SUN")
    sun_data.energy = 2.4
    sun_data.angle = math.radians(8)
    sun = bpy.data.objects.new("sun", sun_data)
    scene.collection.objects.link(sun)
    sun.rotation_euler = (math.radians(35), math.radians(-20), math.radians(-25))
    sun_data.shadow_cascade_max_distance = 200
    sun_data.shadow_cascade_count = 4
    scene.eevee.shadow_cascade_size = "4096"

    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.72, 0.95, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.55
    scene.world = world

    scene.render.engine = "BLENDER_EEVEE"
    scene.eevee.use_soft_shadows = True
    scene.eevee.use_gtao = True
    scene.eevee.taa_render_samples = 16
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x = opts["size"]
    scene.render.resolution_y = int(opts["size"] * view_h / view_w)
    scene.render.filepath = opts["out"]
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.compression = 90
    bpy.ops.render.render(write_still=True)


main()
