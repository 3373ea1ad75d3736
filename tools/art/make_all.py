"""Remake every model: blender -b --python tools/art/make_all.py [-- name ...]

Each model script has a build() that returns a Model; this exports it to
content/models/<file>. Names after "--" remake only those files.
"""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import manifest  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "content", "models")


def wanted():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return set(argv)


def main():
    only = wanted()
    for entry in manifest.MODELS:
        stem = os.path.basename(entry["file"]).rsplit(".", 1)[0]
        if only and entry["file"] not in only and stem not in only:
            continue
        module = importlib.import_module(entry["script"])
        builder = getattr(module, entry.get("builder", "build"))
        model = builder(*entry.get("args", []))
        path = os.path.join(OUT, entry["file"])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        model.export(path)
        print(f"made {entry['file']} ({os.path.getsize(path)} bytes)")


main()
