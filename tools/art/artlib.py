"""Building blocks for the game's models, in the game's own coordinates.

Everything here is written in game space: x right, y up, z forward (glTF's axes),
1 unit = 1 m. A model is a tree of nodes; each node has a pivot (its origin, given
in model space) and a mesh made of chunky primitives, also given in model space,
so parts line up by eye. Only at the end is the tree handed to Blender, which
works z-up with -y forward; its glTF exporter turns that back into y-up.
"""
import math
import random

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

import glb_pack
import palette

FPS = 30

# game (x, y, z) -> Blender (x, -z, y); the glTF exporter applies the inverse
G2B = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))
B2G = G2B.transposed()


def to_blender(v):
    return G2B @ Vector(v)


def rotation_game(degrees):
    """A rotation given as game-space Euler angles in degrees (applied x, then y, then z)."""
    return Euler([math.radians(a) for a in degrees], "XYZ").to_matrix()


def rotation_to_blender(r):
    return G2B @ r @ B2G


class Node:
    """One named node of a model: a pivot, a parent and a flat-shaded, vertex-coloured mesh."""

    def __init__(self, model, name, pivot, parent):
        self.model = model
        self.name = name
        self.pivot = Vector(pivot)
        self.parent = parent
        self.bm = None
        self.uv_projection = None

    # -- geometry -----------------------------------------------------------------
    def _mesh(self):
        if self.bm is None:
            self.bm = bmesh.new()
            self.bm.loops.layers.float_color.new("Col")
            self.bm.faces.layers.int.new("painted")
        return self.bm

    def _paint(self, faces, color, top=None, bottom=None, side=None, speckle=None):
        """Colour new faces by which way they look: top, bottom or side.

        speckle=(name, share) paints that share of the faces, at random, in another colour
        (ore in a rock, moss on a stone).
        """
        layer = self.bm.loops.layers.float_color["Col"]
        for face in faces:
            face.normal_update()
            ny = face.normal.y
            name = color
            if top and ny > 0.7:
                name = top
            elif bottom and ny < -0.7:
                name = bottom
            elif side and abs(ny) <= 0.7:
                name = side
            if speckle and self.model.rng.random() < speckle[1]:
                name = speckle[0]
            shade = 1.0 + self.model.rng.uniform(-self.model.shade_jitter, self.model.shade_jitter)
            r, g, b, a = palette.linear(name)
            rgba = (min(r * shade, 1.0), min(g * shade, 1.0), min(b * shade, 1.0), a)
            for loop in face.loops:
                loop[layer] = rgba
            face.smooth = False
            face[self.bm.faces.layers.int["painted"]] = 1

    def _place(self, verts, at, rot, scale=(1, 1, 1)):
        m = Matrix.Translation(Vector(at)) @ rotation_game(rot).to_4x4() @ Matrix.Diagonal(Vector(scale)).to_4x4()
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)

    def _finish(self, color, style, bevel=0.0, bevel_segments=1):
        # faces are told apart by a flag, not by identity: bmesh reuses freed faces' memory
        bm = self.bm
        painted = bm.faces.layers.int["painted"]
        new_faces = [f for f in bm.faces if not f[painted]]
        if bevel > 0:
            edges = list({e for f in new_faces for e in f.edges})
            bmesh.ops.bevel(bm, geom=edges, offset=bevel, segments=bevel_segments,
                            affect="EDGES", profile=0.5, clamp_overlap=True)
            new_faces = [f for f in bm.faces if not f[painted]]
        self._paint(new_faces, color, **style)
        return self

    def box(self, size, at, color, rot=(0, 0, 0), bevel=0.0, taper=1.0, **style):
        """A box of `size` metres centred on `at`; `taper` shrinks its top face."""
        bm = self._mesh()
        verts = bmesh.ops.create_cube(bm, size=1.0)["verts"]
        if taper != 1.0:
            for v in verts:
                if v.co.z > 0:  # the cube is made z-up; it becomes game y below
                    v.co.x *= taper
                    v.co.y *= taper
        # create_cube is z-up: swap to game y-up before sizing
        bmesh.ops.transform(bm, matrix=Matrix(((1, 0, 0, 0), (0, 0, 1, 0), (0, -1, 0, 0), (0, 0, 0, 1))), verts=verts)
        self._place(verts, at, rot, size)
        return self._finish(color, style, bevel)

    def cylinder(self, radius, height, at, color, segments=8, radius_top=None, rot=(0, 0, 0),
                 bevel=0.0, **style):
        """An upright cylinder (or cone, with radius_top) whose base centre is `at`."""
        bm = self._mesh()
        r2 = radius if radius_top is None else radius_top
        verts = bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments,
                                      radius1=radius, radius2=max(r2, 0.0), depth=1.0)["verts"]
        bmesh.ops.transform(bm, matrix=Matrix(((1, 0, 0, 0), (0, 0, 1, 0.5), (0, -1, 0, 0), (0, 0, 0, 1))), verts=verts)
        if r2 <= 0.0:
            bmesh.ops.remove_doubles(bm, verts=[v for v in verts if v.is_valid], dist=1e-5)
            verts = [v for v in verts if v.is_valid]
        self._place(verts, at, rot, (1, height, 1))
        return self._finish(color, style, bevel)

    def sphere(self, radius, at, color, subdiv=1, scale=(1, 1, 1), jitter=0.0, rot=(0, 0, 0),
               flat_bottom=None, **style):
        """An icosphere; `jitter` pushes its corners about to make a rough rock or bush."""
        bm = self._mesh()
        verts = bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=radius)["verts"]
        if jitter > 0:
            for v in verts:
                v.co *= 1.0 + self.model.rng.uniform(-jitter, jitter)
        bmesh.ops.transform(bm, matrix=Matrix(((1, 0, 0, 0), (0, 0, 1, 0), (0, -1, 0, 0), (0, 0, 0, 1))), verts=verts)
        if flat_bottom is not None:
            for v in verts:
                v.co.y = max(v.co.y, -radius * flat_bottom)
        self._place(verts, at, rot, scale)
        if flat_bottom is not None:
            bmesh.ops.remove_doubles(bm, verts=[v for v in verts if v.is_valid], dist=1e-4)
            bmesh.ops.dissolve_degenerate(bm, dist=1e-4, edges=list({e for v in verts if v.is_valid for e in v.link_edges}))
        return self._finish(color, style)

    def prism(self, outline, depth, at, color, axis="y", rot=(0, 0, 0), bevel=0.0,
              shrink=1.0, caps=(True, True), **style):
        """A flat outline (u, v pairs) extruded `depth` metres along `axis`, starting at `at`.

        axis "y": outline in x/z, extruded up. axis "z": outline in x/y, extruded forward.
        axis "x": outline in z/y, extruded right. `shrink` scales the far cap (a frustum).
        caps=(near, far) leaves out an end nobody sees (one sunk in another shape).
        """
        bm = self._mesh()

        def point(u, v, w):
            if axis == "y":
                return Vector((u, w, v))
            if axis == "z":
                return Vector((u, v, w))
            return Vector((w, v, u))

        n = len(outline)
        cu = sum(p[0] for p in outline) / n
        cv = sum(p[1] for p in outline) / n
        near = [bm.verts.new(point(u, v, 0.0)) for u, v in outline]
        far = [bm.verts.new(point(cu + (u - cu) * shrink, cv + (v - cv) * shrink, depth)) for u, v in outline]
        if caps[0]:
            bm.faces.new(list(reversed(near)))
        if caps[1]:
            bm.faces.new(far)
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new((near[i], near[j], far[j], far[i]))
        verts = near + far
        bmesh.ops.recalc_face_normals(bm, faces=[f for f in bm.faces if not f[bm.faces.layers.int['painted']]])
        self._place(verts, at, rot)
        return self._finish(color, style, bevel)

    def planar_uv(self, u_axis, v_axis):
        """Give the mesh UVs projected on two game axes (0 x, 1 y, 2 z), 0..1 over its extent."""
        self.uv_projection = (u_axis, v_axis)
        return self

    # -- Blender ------------------------------------------------------------------
    def world_pivot(self):
        return self.pivot

    def to_blender(self):
        if self.bm is None:
            obj = bpy.data.objects.new(self.name, None)
            obj.empty_display_size = 0.2
        else:
            bm = self.bm
            bmesh.ops.translate(bm, vec=-self.pivot, verts=bm.verts)
            bmesh.ops.transform(bm, matrix=G2B.to_4x4(), verts=bm.verts)
            self._colors_to_points(bm)
            mesh = bpy.data.meshes.new(self.name)
            bm.to_mesh(mesh)
            bm.free()
            colors = mesh.color_attributes["VCol"]
            mesh.color_attributes.active_color = colors
            mesh.color_attributes.render_color_index = list(mesh.color_attributes).index(colors)
            if self.uv_projection is not None:
                self._write_uvs(mesh)
            mesh.materials.append(self.model.material())
            obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        return obj

    @staticmethod
    def _colors_to_points(bm):
        """Move the face colours onto the vertices of unshared faces.

        Blender 3.4's exporter reads corner colours by vertex index, which scrambles them;
        point colours export right, and flat shading splits the faces apart anyway.
        """
        bmesh.ops.split_edges(bm, edges=list(bm.edges))
        corner = bm.loops.layers.float_color["Col"]
        point = bm.verts.layers.float_color.new("VCol")
        for face in bm.faces:
            for loop in face.loops:
                loop.vert[point] = loop[corner]
        bm.loops.layers.float_color.remove(corner)
        bm.faces.layers.int.remove(bm.faces.layers.int["painted"])

    def _write_uvs(self, mesh):
        u_axis, v_axis = self.uv_projection
        layer = mesh.uv_layers.new(name="UVMap")
        coords = [B2G @ v.co for v in mesh.vertices]
        lo = [min(c[a] for c in coords) for a in range(3)]
        hi = [max(c[a] for c in coords) for a in range(3)]
        for loop in mesh.loops:
            c = coords[loop.vertex_index]
            u = (c[u_axis] - lo[u_axis]) / max(hi[u_axis] - lo[u_axis], 1e-6)
            v = (c[v_axis] - lo[v_axis]) / max(hi[v_axis] - lo[v_axis], 1e-6)
            layer.data[loop.index].uv = (u, v)


class Model:
    """A tree of nodes under one root, with optional node-animation clips."""

    def __init__(self, name, seed=1, shade_jitter=0.035):
        self.name = name
        self.rng = random.Random(seed)
        self.shade_jitter = shade_jitter
        self.nodes = {}
        self.order = []
        self.clips = []
        self._material = None
        self.root = self.node(name, (0, 0, 0), parent=None)

    def node(self, name, pivot=(0, 0, 0), parent=""):
        """A new node; parent "" means the model's root."""
        if name in self.nodes:
            raise ValueError(f"{self.name}: node {name} made twice")
        if parent == "":
            parent = self.name
        n = Node(self, name, pivot, parent)
        self.nodes[name] = n
        self.order.append(name)
        return n

    def clip(self, name, length, tracks):
        """A looping clip. tracks: {node: [(time, (rx, ry, rz) degrees, (dx, dy, dz) metres), ...]}.

        Rotations and offsets are relative to the node's rest pose, in game axes.
        """
        self.clips.append((name, length, tracks))

    def material(self):
        if self._material is None:
            mat = bpy.data.materials.new("Palette")
            mat.use_nodes = True
            tree = mat.node_tree
            bsdf = tree.nodes["Principled BSDF"]
            bsdf.inputs["Roughness"].default_value = 0.85
            bsdf.inputs["Specular"].default_value = 0.2
            attr = tree.nodes.new("ShaderNodeVertexColor")
            attr.layer_name = "VCol"
            tree.links.new(attr.outputs["Color"], bsdf.inputs["Base Color"])
            self._material = mat
        return self._material

    def build(self):
        objects = {}
        for name in self.order:
            node = self.nodes[name]
            obj = node.to_blender()
            objects[name] = obj
            parent_pivot = Vector((0, 0, 0))
            if node.parent is not None:
                obj.parent = objects[node.parent]
                parent_pivot = self.nodes[node.parent].pivot
            obj.location = to_blender(node.pivot - parent_pivot)
            obj.rotation_mode = "QUATERNION"
        for clip in self.clips:
            self._build_clip(objects, *clip)
        return objects

    def _build_clip(self, objects, name, length, tracks):
        scene = bpy.context.scene
        scene.render.fps = FPS
        for node_name, keys in tracks.items():
            obj = objects[node_name]
            rest_loc = obj.location.copy()
            if obj.animation_data is None:
                obj.animation_data_create()
            action = bpy.data.actions.new(f"{node_name}_{name}")
            obj.animation_data.action = action
            previous = None
            for t, rot, offset in keys:
                frame = 1 + round(t * FPS)
                q = rotation_to_blender(rotation_game(rot)).to_quaternion()
                if previous is not None and previous.dot(q) < 0:
                    q.negate()
                previous = q
                obj.rotation_quaternion = q
                obj.location = rest_loc + to_blender(offset)
                obj.keyframe_insert("rotation_quaternion", frame=frame)
                obj.keyframe_insert("location", frame=frame)
            for fc in action.fcurves:
                for kp in fc.keyframe_points:
                    kp.interpolation = "LINEAR"
            track = obj.animation_data.nla_tracks.new()
            track.name = name
            track.strips.new(name, 1, action)
            track.mute = True  # muted tracks still export, but leave the rest pose alone
            obj.animation_data.action = None
            obj.rotation_quaternion = Quaternion()
            obj.location = rest_loc
        scene.frame_start = 1
        scene.frame_end = 1 + round(max(c[1] for c in self.clips) * FPS)

    def export(self, path):
        bpy.ops.wm.read_factory_settings(use_empty=True)
        self.build()
        bpy.context.scene.frame_set(0)
        bpy.ops.export_scene.gltf(
            filepath=path, export_format="GLB", export_colors=True, export_normals=True,
            export_texcoords=True, export_materials="EXPORT", export_animations=bool(self.clips),
            export_nla_strips=True, export_force_sampling=True, export_optimize_animation_size=True,
            export_yup=True, export_apply=False, export_cameras=False, export_lights=False,
            export_extras=False, export_tangents=False, export_skins=False, export_morph=False)
        glb_pack.pack(path)


def ring(radius, count, phase=0.0, squash=1.0):
    """Points on a circle in the u/v plane, for prism outlines."""
    return [(radius * math.cos(phase + 2 * math.pi * i / count),
             radius * squash * math.sin(phase + 2 * math.pi * i / count)) for i in range(count)]
