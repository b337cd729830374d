#!/usr/bin/env python3
"""Turns a duplicate finder's output into one canonical list of groups, so that the outputs of
different finders can be compared with `cmp`.

    groups.py json FILE     mac-manager-cli duplicates --json (bundle groups become the groups of
                            their files, matched by path inside the bundle)
    groups.py fdupes FILE   fdupes / jdupes / rmlint -o fdupes: paths one a line, groups split by blank lines

bench/perf_table.py imports canonical() to check that every finder agrees before it times them.
"""
import json
import os
import sys


def from_json(path):
    with open(path, encoding="utf-8") as source:
        root = json.load(source)["root"]
    groups = []
    for group in root["children"]:
        members = [child["name"] for child in group["children"]]
        if group["extendName"] != "APP":
            groups.append(members)
            continue
        # Identical bundles hold the same files; compare them file by file like the other finders do.
        first = members[0]
        for folder, _, files in os.walk(first):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), first)
                groups.append([os.path.join(bundle, relative) for bundle in members])
    return groups


def from_fdupes(path):
    groups, current = [], []
    with open(path, encoding="utf-8", errors="surrogateescape") as source:
        for line in source:
            line = line.rstrip("\n")
            if line:
                current.append(line)
            elif current:
                groups.append(current)
                current = []
    if current:
        groups.append(current)
    return groups


def canonical(kind, path):
    """The groups of one finder's output, each one tab-joined line of sorted absolute paths, sorted."""
    groups = from_json(path) if kind == "json" else from_fdupes(path)
    return ["\t".join(group) for group in sorted(sorted(os.path.abspath(member) for member in group)
                                                  for group in groups)]


def main():
    for line in canonical(sys.argv[1], sys.argv[2]):
        print(line)


if __name__ == "__main__":
    main()
