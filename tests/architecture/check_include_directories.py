#!/usr/bin/env python3
"""Architecture.IncludeDirectories: every product target compiles with the include directories the layer
table in DEVELOPERS.md gives it. The first target of a row sees exactly the row's folders (and its own);
the others of the row no more. A product target without a row fails, so a new layer needs its row.

Usage: check_include_directories.py SOURCE_DIR BUILD_DIR
"""
import json
import os
import re
import sys

# Source folders that are not product layers.
NOT_PRODUCT = ("tests/", "bench/", "fuzz/")


def layer_rows(developers_md):
    """(folder, [targets], {folders}) for every row of the layer table."""
    rows = []
    with open(developers_md, encoding="utf-8") as text:
        for line in text:
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) != 4 or not cells[1].startswith("`calvane") and not cells[1].startswith("`Calvane"):
                continue
            folder = cells[0].strip("`").rstrip("/")
            targets = re.findall(r"`([^`]+)`", cells[1])
            allowed = {name.rstrip("/") for name in re.findall(r"`([^`]+)`", cells[2])}
            rows.append((folder, targets, allowed))
    return rows


def include_directories(source_dir, build_dir):
    """{target: (set of repository folders on its compile lines, a source file)} for product sources."""
    root = os.path.realpath(source_dir)
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as text:
        commands = json.load(text)
    found = {}
    for entry in commands:
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        target = re.search(r"CMakeFiles/([^/ ]+)\.dir/", command)
        source = os.path.relpath(os.path.realpath(entry["file"]), root)
        if target is None or source.startswith("..") or source.startswith(NOT_PRODUCT):
            continue
        folders = set()
        for path in re.findall(r"(?:-I|-isystem)\s*(\S+)", command):
            relative = os.path.relpath(os.path.realpath(path), root)
            if not relative.startswith(".."):
                folders.add(relative)
        seen, _ = found.setdefault(target.group(1), (set(), source))
        seen.update(folders)
    return found


def main():
    source_dir, build_dir = sys.argv[1], sys.argv[2]
    rows = layer_rows(os.path.join(source_dir, "DEVELOPERS.md"))
    if not rows:
        print("no layer table found in DEVELOPERS.md")
        return 1
    compiled = include_directories(source_dir, build_dir)
    failures = []
    covered = set()
    for folder, targets, allowed in rows:
        for position, target in enumerate(targets):
            covered.add(target)
            if target not in compiled:
                continue  # not part of this build (no GUI, no LV2 headers ...)
            seen, _ = compiled[target]
            extra = seen - allowed - {folder}
            missing = (allowed | {folder}) - seen if position == 0 else set()
            # A target may compile without its own folder on the line (it has no headers of its own).
            missing.discard(folder)
            if extra:
                failures.append(f"{target} ({folder}/) sees {sorted(extra)}, which its row does not allow")
            if missing:
                failures.append(f"{target} ({folder}/) does not see {sorted(missing)}, which its row names")
    for target, (_, source) in sorted(compiled.items()):
        if target not in covered:
            failures.append(f"{target} (compiles {source}) has no row in the layer table of DEVELOPERS.md")
    for failure in failures:
        print(failure)
    print(f"{len(rows)} rows, {len(compiled)} product targets checked: "
          f"{'ok' if not failures else str(len(failures)) + ' problems'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
