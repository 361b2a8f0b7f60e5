#!/usr/bin/env python3
"""Checks that every file under src/ includes only its own layer and the ones
before it.

The layers are the folders of the ```layers block in docs/style.md, lowest
first; a sub-folder is a layer of its own after its parent, and the files
directly in src/ (main.cpp) sit above them all.  A project include names a
file from src/ ("labels/quantity.h"); one that names a file of tests/, bench/
or fuzz/, or no file at all, is refused too.

Run: tools/check-layers.py [ROOT]   (exit 1 and one line a fault)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(style):
    """The folders of the ```layers block, lowest first."""
    layers, inside = [], False
    for line in style.read_text(encoding="utf-8").splitlines():
        if line.strip() == "```layers":
            inside = True
        elif inside and line.strip().startswith("```"):
            return layers
        elif inside and line.strip():
            layers.append(line.split()[0].rstrip("/"))
    sys.exit(f"{style}: no ```layers block")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    layers = read_layers(root / "docs" / "style.md")
    rank = {folder: i for i, folder in enumerate(layers)}
    rank["src"] = len(layers)
    faults = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h", ".inc"):
            continue
        name = path.relative_to(root).as_posix()
        folder = path.parent.relative_to(root).as_posix()
        if folder not in rank:
            faults.append(f"{name}: its folder {folder} is not in the layers of docs/style.md")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            included = m.group(1)
            where = f"{name}:{number}: \"{included}\""
            if (root / "src" / included).is_file():
                target = (root / "src" / included).parent.relative_to(root).as_posix()
                if target not in rank:
                    faults.append(f"{where} is in {target}, which is not in the layers of docs/style.md")
                elif rank[target] > rank[folder]:
                    faults.append(f"{where} is in {target}, a layer above {folder}")
            elif any((root / top / included).is_file() for top in ("tests", "tests/support", "bench", "fuzz")) \
                    or included.split("/")[0] in ("tests", "bench", "fuzz"):
                faults.append(f"{where} is test, benchmark or fuzzer code")
            else:
                faults.append(f"{where} names no file under src/ (project headers are included from src/)")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) against the layers of docs/style.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
