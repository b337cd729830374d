"""What bench/perf_table.py checks before it times anything: that every duplicate finder finds the same
groups, and that every folder measurer counts the same bytes."""
import json
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "duplicates"))
import groups  # noqa: E402  (bench/duplicates/groups.py)


def group_lines(kind, path):
    """kind is "json" for our output, "fdupes" for the peers' (jdupes and rmlint -o fdupes: write the same)."""
    return groups.canonical(kind, path)


def disagreements(reference, others):
    """reference: the canonical groups of one finder; others: {name: canonical groups}. Names that differ,
    each with a short account of how."""
    wrong = {}
    ref = set(reference)
    for name, lines in others.items():
        if lines != reference:
            theirs = set(lines)
            wrong[name] = (f"{len(lines)} groups against {len(reference)}: {len(theirs - ref)} only theirs, "
                           f"{len(ref - theirs)} only the reference's")
    return wrong


def byte_sums(tree):
    """(sum of the lengths of everything but folders, sum of the folders' own lengths), as find sees them."""
    totals = {"d": 0, "f": 0}
    listing = subprocess.run(["find", tree, "-printf", r"%y %s\n"], check=True, stdout=subprocess.PIPE).stdout
    for line in listing.splitlines():
        kind, size = line.split(b" ")
        totals["d" if kind == b"d" else "f"] += int(size)
    return totals["f"], totals["d"]


def _json_of(data):
    return json.loads(data.decode("utf-8", "surrogateescape"))


def tree_size_bytes(argv):
    """`mac-manager-cli tree-size PATH` prints the size, a tab and the path."""
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE).stdout
    return int(out.split(b"\t", 1)[0])


def first_level_bytes(argv):
    """The sum of the first level of `mac-manager-cli tree PATH --json --depth 1`."""
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE).stdout
    return sum(node["size"] for node in _json_of(out)["nodes"])


def du_file_bytes(argv, folder_bytes):
    """`du -sb --apparent-size` counts the folders' own lengths too."""
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE).stdout
    return int(out.split(b"\t", 1)[0]) - folder_bytes


def export_file_bytes(path):
    """The files of an ncdu-format export (ncdu -o and gdu -o write one): every entry but the folders' own."""
    def files(node):
        if isinstance(node, list):
            return sum(files(child) for child in node[1:])
        return node.get("asize", 0)
    with open(path, "rb") as source:
        return files(_json_of(source.read())[3])

