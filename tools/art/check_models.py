#!/usr/bin/env python3
"""Check every model file against tools/art/manifest.py, with Python's standard library only.

    python3 tools/art/check_models.py [-v]

For each .glb: it parses (header, JSON chunk, binary chunk), has the expected node
names, nodes rest with no rotation or scale, every mesh primitive carries COLOR_0,
NORMAL and POSITION of one length, the expected clips are there, target existing
nodes, are LINEAR and (unless the manifest says "once") end where they start. It also prints the file size and the model's
extent in metres (from the accessors' bounds and the node transforms), which is
what docs/art.md lists. Exits non-zero on any failure.
"""
import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import manifest  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(ROOT, "content", "models")
MAX_BYTES = 80 * 1024


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or length != len(data):
        raise ValueError("not a glTF 2 binary (bad header)")
    chunk_len, chunk_type = struct.unpack_from("<II", data, 12)
    if chunk_type != 0x4E4F534A:
        raise ValueError("first chunk is not JSON")
    doc = json.loads(data[20:20 + chunk_len].decode("utf-8"))
    offset = 20 + chunk_len
    binary = b""
    if offset < len(data):
        bin_len, bin_type = struct.unpack_from("<II", data, offset)
        if bin_type != 0x004E4942:
            raise ValueError("second chunk is not BIN")
        binary = data[offset + 8:offset + 8 + bin_len]
    return doc, binary


def read_floats(doc, binary, index):
    """An accessor's float elements as tuples (only float accessors are read)."""
    acc = doc["accessors"][index]
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[acc["type"]]
    if acc["componentType"] != 5126:
        raise ValueError(f"accessor {index} is not float")
    view = doc["bufferViews"][acc["bufferView"]]
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    stride = view.get("byteStride", 4 * width)
    return [struct.unpack_from(f"<{width}f", binary, start + i * stride) for i in range(acc["count"])]


def clip_problems(doc, binary, name, anim, loops):
    """A looping clip must end where it starts, or it jumps each time round."""
    problems = []
    for channel in anim["channels"]:
        sampler = anim["samplers"][channel["sampler"]]
        if sampler.get("interpolation", "LINEAR") != "LINEAR":
            problems.append(f"clip {name} is not LINEAR")
        values = read_floats(doc, binary, sampler["output"])
        if loops and any(abs(a - b) > 1e-3 for a, b in zip(values[0], values[-1])):
            node = doc["nodes"][channel["target"]["node"]].get("name")
            problems.append(f"clip {name}: {node} {channel['target']['path']} ends away from its start")
    return problems


def quat_rotate(q, v):
    x, y, z, w = q
    # v' = v + 2w(q x v) + 2 q x (q x v)
    cx = y * v[2] - z * v[1]
    cy = z * v[0] - x * v[2]
    cz = x * v[1] - y * v[0]
    ccx = y * cz - z * cy
    ccy = z * cx - x * cz
    ccz = x * cy - y * cx
    return (v[0] + 2 * (w * cx + ccx), v[1] + 2 * (w * cy + ccy), v[2] + 2 * (w * cz + ccz))


def node_transform(node):
    t = node.get("translation", [0, 0, 0])
    r = node.get("rotation", [0, 0, 0, 1])
    s = node.get("scale", [1, 1, 1])
    if "matrix" in node:
        raise ValueError(f"node {node.get('name')} uses a matrix; expected TRS")
    return t, r, s


def extent(doc, roots=None):
    """Bounds of all mesh corners in the file's space, walking the node tree from the
    scene roots (or from the given nodes, as if they stood at the root)."""
    lo = [math.inf] * 3
    hi = [-math.inf] * 3
    nodes = doc.get("nodes", [])

    def visit(index, chain):
        node = nodes[index]
        chain = chain + [node_transform(node)]
        if "mesh" in node:
            for prim in doc["meshes"][node["mesh"]]["primitives"]:
                acc = doc["accessors"][prim["attributes"]["POSITION"]]
                amin, amax = acc["min"], acc["max"]
                for cx in (amin[0], amax[0]):
                    for cy in (amin[1], amax[1]):
                        for cz in (amin[2], amax[2]):
                            p = (cx, cy, cz)
                            for t, r, s in reversed(chain):
                                p = (p[0] * s[0], p[1] * s[1], p[2] * s[2])
                                p = quat_rotate(r, p)
                                p = (p[0] + t[0], p[1] + t[1], p[2] + t[2])
                            for a in range(3):
                                lo[a] = min(lo[a], p[a])
                                hi[a] = max(hi[a], p[a])
        for child in node.get("children", []):
            visit(child, chain)

    if roots is None:
        roots = [r for scene in doc.get("scenes", []) for r in scene.get("nodes", [])]
    for root in roots:
        visit(root, [])
    return lo, hi


def check(entry, verbose):
    path = os.path.join(MODELS, entry["file"])
    problems = []
    if not os.path.exists(path):
        return [f"missing file {path}"], None
    size = os.path.getsize(path)
    if size > MAX_BYTES:
        problems.append(f"{size} bytes is over the {MAX_BYTES} budget")
    try:
        doc, binary = read_glb(path)
    except (ValueError, struct.error, json.JSONDecodeError) as err:
        return [f"does not parse: {err}"], None
    for view in doc.get("bufferViews", []):
        if view.get("byteOffset", 0) + view["byteLength"] > len(binary):
            problems.append("a buffer view runs past the binary chunk")
    names = [n.get("name", "") for n in doc.get("nodes", [])]
    for want in entry["nodes"]:
        if want not in names:
            problems.append(f"no node named {want}")
    if len(set(names)) != len(names):
        problems.append("node names repeat")
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for attr in ("POSITION", "NORMAL", "COLOR_0"):
                if attr not in prim["attributes"]:
                    problems.append(f"mesh {mesh.get('name')} has no {attr}")
            color = prim["attributes"].get("COLOR_0")
            if color is not None:
                acc = doc["accessors"][color]
                if acc["componentType"] != 5126 and not acc.get("normalized"):
                    problems.append(f"mesh {mesh.get('name')}: COLOR_0 is neither float nor normalized")
    clips = {a.get("name"): a for a in doc.get("animations", [])}
    for want in entry.get("clips", []):
        if want not in clips:
            problems.append(f"no clip named {want}")
    for node in doc.get("nodes", []):
        if any(k in node for k in ("rotation", "scale", "matrix")):
            problems.append(f"node {node.get('name')} has a rest rotation or scale")
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            counts = {doc["accessors"][i]["count"] for i in prim["attributes"].values()}
            if len(counts) != 1:
                problems.append(f"mesh {mesh.get('name')}: attributes of different lengths")
    for name, anim in clips.items():
        if name not in entry.get("clips", []):
            problems.append(f"unexpected clip {name}")
        problems += clip_problems(doc, binary, name, anim, loops=name not in entry.get("once", []))
        for channel in anim["channels"]:
            if channel["target"].get("node") is None or channel["target"]["node"] >= len(names):
                problems.append(f"clip {name} targets no node")
    lo, hi = extent(doc)
    info = {"bytes": size, "size": [round(hi[a] - lo[a], 2) for a in range(3)],
            "min": [round(v, 2) for v in lo], "clips": sorted(clips)}
    if verbose:
        for i, n in enumerate(doc.get("nodes", [])):
            t = [round(v, 3) for v in n.get("translation", [0, 0, 0])]
            nlo, nhi = extent(doc, [i])
            size = [round(nhi[a] - nlo[a], 2) for a in range(3)] if nlo[0] != math.inf else "-"
            print(f"    node {n.get('name'):14} t={t} size={size} children={[names[c] for c in n.get('children', [])]}")
    return problems, info


def main():
    verbose = "-v" in sys.argv
    failed = 0
    for entry in manifest.MODELS:
        problems, info = check(entry, verbose)
        if info:
            print(f"{entry['file']:28} {info['bytes']:7d} B  size x/y/z {info['size']}  min {info['min']}"
                  + (f"  clips {info['clips']}" if info["clips"] else ""))
        for p in problems:
            print(f"  FAIL {entry['file']}: {p}")
        failed += bool(problems)
    print(f"{len(manifest.MODELS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
