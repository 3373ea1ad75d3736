"""Shrink an exported .glb: vertex colours as normalized bytes instead of floats.

Blender writes COLOR_0 as four floats per vertex; flat palette colours need no more
than a byte each (glTF allows UNSIGNED_BYTE normalized for COLOR_0), which takes
about a quarter off a model. Standard library only.
"""
import json
import struct

FLOAT = 5126
UNSIGNED_BYTE = 5121
ARRAY_BUFFER = 34962


def _chunks(data):
    _, _, length = struct.unpack_from("<III", data, 0)
    json_len, _ = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + json_len])
    bin_len, _ = struct.unpack_from("<II", data, 20 + json_len)
    start = 28 + json_len
    return doc, data[start:start + bin_len]


def _pad(b, fill=b"\0"):
    return b + fill * (-len(b) % 4)


def _color_views(doc):
    """Buffer views that hold nothing but one float COLOR_0 accessor."""
    users = {}
    for acc in doc.get("accessors", []):
        users.setdefault(acc.get("bufferView"), []).append(acc)
    views = {}
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            index = prim["attributes"].get("COLOR_0")
            if index is None:
                continue
            acc = doc["accessors"][index]
            view = acc.get("bufferView")
            if acc["componentType"] == FLOAT and len(users[view]) == 1 and acc.get("byteOffset", 0) == 0 \
                    and "byteStride" not in doc["bufferViews"][view]:
                views[view] = acc
    return views


def pack(path):
    with open(path, "rb") as f:
        doc, binary = _chunks(f.read())
    converted = _color_views(doc)
    out = bytearray()
    for i, view in enumerate(doc["bufferViews"]):
        start = view.get("byteOffset", 0)
        chunk = binary[start:start + view["byteLength"]]
        if i in converted:
            acc = converted[i]
            width = 4 if acc["type"] == "VEC4" else 3
            values = struct.unpack(f"<{acc['count'] * width}f", chunk)
            chunk = bytes(max(0, min(255, round(v * 255))) for v in values)
            acc["componentType"] = UNSIGNED_BYTE
            acc["normalized"] = True
            acc.pop("min", None)
            acc.pop("max", None)
        view["byteOffset"] = len(out)
        view["byteLength"] = len(chunk)
        out += _pad(bytes(chunk))
    doc["buffers"][0]["byteLength"] = len(out)
    text = _pad(json.dumps(doc, separators=(",", ":")).encode("utf-8"), b" ")
    total = 12 + 8 + len(text) + 8 + len(out)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(out), 0x004E4942) + bytes(out))
    return total
