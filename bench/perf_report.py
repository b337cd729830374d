#!/usr/bin/env python3
"""The Markdown section of bench/perf_table.py's results, and its place in docs/BENCHMARKS.md.

    bench/perf_report.py RESULTS.json [DOC]   prints the section again from a run's results (and writes
                                              it into DOC, its earlier section replaced)
"""
import json
import os
import re
import sys

HEADING = "## The performance table"
PEER_ORDER = ["jdupes", "jdupes -Q", "fdupes", "rmlint", "du", "ncdu", "gdu"]


def seconds(value):
    return f"{value:.3f}"


def ratio(value):
    return f"{value:.2f}"


def fastest_peer(row):
    """(name, seconds) of the fastest peer: hyperfine medians, and single checking runs of the slow ones."""
    candidates = {p: row["medians"][p] for p in row["peers"] if p in row["medians"]}
    candidates.update({p: s for p, s in row.get("single", {}).items() if p in row["peers"]})
    if not candidates:
        return None, None
    name = min(candidates, key=candidates.get)
    return name, candidates[name]


def verdict(value, target):
    if target is None or value is None:
        return "—"
    return f"≤ {target:g}: {'met' if value <= target else 'missed'}"


def stopped_bound(row):
    """(names, seconds) of the peers stopped in their checking run, when no peer has a time: each took longer."""
    stopped = {p: s for p, s in row.get("stopped", {}).items()}
    if not stopped:
        return None, None
    return ", ".join(sorted(stopped)), min(stopped.values())


def peer_cell(row, peer):
    if peer in row.get("once", []):
        return f"{seconds(row['medians'][peer])} (1 run)"
    if peer in row["medians"]:
        return seconds(row["medians"][peer])
    if peer in row.get("single", {}):
        return f"{seconds(row['single'][peer])} (checking run)"
    if peer in row.get("stopped", {}):
        return f"> {row['stopped'][peer]:.0f} (stopped)"
    return "-"


def work_label(row):
    if row["kind"] == "dups":
        return f"{row['work']}, {row['tree']} ({row['files']:,} files)"
    return f"{row['work']}, {row['tree']}"


def time_table(rows):
    lines = ["| Work | Cores | Before (s) | After (s) | Fastest peer (s) | After / peer | Target | After / before |",
             "|---|---|---|---|---|---|---|---|"]
    for row in rows:
        m = row["medians"]
        name, peer = fastest_peer(row)
        after_peer = m["after"] / peer if peer else None
        peer_text = f"{seconds(peer)} ({name})" if peer else "-"
        ratio_text = ratio(after_peer) if after_peer is not None else "-"
        if peer is None:
            # Every peer was stopped: the ratio is at most what the time they were given says.
            names, bound = stopped_bound(row)
            if bound:
                after_peer = m["after"] / bound
                peer_text, ratio_text = f"> {bound:.0f} ({names}, stopped)", f"< {ratio(after_peer)}"
        lines.append(f"| {work_label(row)} | {row['cores']} | {seconds(m['before'])} | **{seconds(m['after'])}** | "
                     f"{peer_text} | {ratio_text} | {verdict(after_peer, row['target'])} | "
                     f"{ratio(m['after'] / m['before'])} |")
    return lines


def peer_table(rows):
    used = [p for p in PEER_ORDER if any(p in r["peers"] or p in r.get("stopped", {}) for r in rows)]
    lines = ["| Work | Cores | Runs | " + " | ".join(used) + " |", "|---|---|---|" + "---|" * len(used)]
    for row in rows:
        lines.append(f"| {work_label(row)} | {row['cores']} | {row['runs']} | "
                     + " | ".join(peer_cell(row, p) for p in used) + " |")
    return lines


def memory_table(memory, trees):
    files = {t["name"]: t.get("files") for t in trees}
    tools = ["before", "after"] + [p for p in PEER_ORDER if any(p in m["rss"] or p in m["stopped"] for m in memory)]
    lines = ["| Tree | Files | " + " | ".join(tools) + " | After / jdupes | Target |",
             "|---|---|" + "---|" * (len(tools) + 2)]
    for m in memory:
        cells = []
        for tool in tools:
            value = m["rss"].get(tool)
            cells.append("(stopped)" if tool in m["stopped"] else "-" if value is None else f"{value:.1f}")
        jdupes = m["rss"].get("jdupes")
        share = m["rss"]["after"] / jdupes if jdupes and m["rss"].get("after") else None
        target = 1.0 if m["tree"] in ("200k", "640k") else None
        lines.append(f"| {m['tree']} | {files.get(m['tree']) or 0:,} | " + " | ".join(cells)
                     + f" | {ratio(share) if share else '-'} | {verdict(share, target)} |")
    return lines


def per_file_line(rows):
    cells = []
    for row in rows:
        if row["kind"] == "dups" and row["work"] == "duplicates, warm" and row["tree"] in ("40k", "200k", "640k") \
                and row["cores"] == rows[0]["cores"]:
            cells.append(f"{row['tree']} {row['medians']['after'] / row['files'] * 1e6:.1f} µs")
    return f"Cost per file of after, warm, {rows[0]['cores']} cores: " + ", ".join(cells) + "." if cells else None


def load(values):
    return " / ".join(f"{v:.2f}" for v in values)


def section(results):
    machine, builds = results["machine"], results["builds"]
    quick = results["mode"] == "quick"
    rows = results["rows"]
    dup_rows = [r for r in rows if r["kind"] == "dups"]
    cpus = results["cpus"]
    pins = ", ".join(f"{len(v)} {'core' if len(v) == 1 else 'cores'}: `taskset -c {','.join(map(str, v))}`"
                     for v in cpus.values() if len(v) < results["available"])
    lines = [f"{HEADING} (duplicates, tree-size and tree against their peers)", ""]
    if quick:
        lines += ["**A `--quick` run: small trees and one run of each command; it tries the script, it measures "
                  "nothing.**", ""]
    lines += [
        "What is measured: whole-process wall time, hyperfine medians (`hyperfine -N`, output to /dev/null), "
        "before, after and the peers in the same hyperfine run; warm rows after one warm-up run (the trees "
        "fit in memory), cold rows with the page cache dropped before every run. Commands are pinned to "
        f"their cores ({pins or 'no pinning: the machine has no more cores than a row asks for'}). "
        "Before timing, every file of a duplicates tree is read once (`find TREE -type f -exec cat {} +`) and "
        "every finder runs once, pinned like the 7-core rows, writing its groups to a file "
        "under `/usr/bin/time -f %M`: its groups are compared with after's and its peak memory is taken from "
        "that run. A peer whose checking run took over 3× the fastest peer's (and over 2 s) cannot be the "
        "fastest and is shown with that one run (\"checking run\"); a checking run is stopped after 20× the fastest finder so "
        "far (at least 120 s). A peer whose checking run took over 10 s is timed in each row by one run of its own "
        "right after the hyperfine runs of before and after (\"1 run\"), not in the same hyperfine run.",
        "",
        f"- Command: `{results['command']}` ({results.get('seconds', 0) / 60:.0f} min)",
    ]
    for name in ("before", "after"):
        b = builds[name]
        lines.append(f"- {name.capitalize()}: `{b['cli']}` ({b['type']} build; source {b['source']} at the time of the run)")
    lines += [
        f"- Machine: {machine['nproc']} cores (`nproc`; {machine['allowed']} allowed to this run), "
        f"{machine['model']}, {machine['memory_gib']} GiB, Linux {machine['kernel']}, trees on {machine['disk']}",
        f"- Load average (1 / 5 / 15 min): {load(results['load_start'])} at the start, "
        f"{load(results.get('load_end', results['load_start']))} at the end",
    ]
    lines += [f"- {note}" for note in results["notes"]]
    for tree in results["trees"]:
        if "groups" in tree:
            lines.append(f"- Tree {tree['name']}: `{tree['generate']}` — {tree['files']:,} files, "
                         f"{tree['groups']:,} groups")
        else:
            lines.append(f"- Tree of folders: `{tree['generate']}` — {tree['entries']:,} entries below the root, "
                         f"{tree['bytes']:,} bytes in what is not a folder")
    if results["disagree"]:
        lines += ["", "**They disagree** (the times below are not comparable where they do):", ""]
        lines += [f"- {d}" for d in results["disagree"]]
    else:
        finders = sorted({a for t in results["trees"] if "groups" in t for a in t["agree"]})
        measurers = sorted({a for t in results["trees"] if "groups" not in t for a in t["agree"]})
        lines += ["", f"Same results: on every tree, {', '.join(finders)} found the same groups as after "
                  f"(bundle groups compared file by file); {', '.join(measurers)} counted the bytes `find` counts "
                  "(`du -sb --apparent-size` less the folders' own lengths, ncdu's and gdu's exports without "
                  "the folders)."]
        stopped = [f"{p} at {t['name']}" for t in results["trees"] if "groups" in t for p in t["stopped"]]
        if stopped:
            lines.append(f"Not checked (their checking run was stopped): {', '.join(stopped)}.")
    lines += ["", *time_table(rows), "", "Every peer (s):", "", *peer_table(rows)]
    if dup_rows:
        per_file = per_file_line(dup_rows)
        if per_file:
            lines += ["", per_file]
        lines += ["", "Peak memory of the duplicate search (MB, \"Maximum resident set size\", from the checking run, "
                  f"{results['memory'][0]['cores']} cores):", "", *memory_table(results["memory"], results["trees"])]
    lines += ["", "The hyperfine commands of this run:", "", "```"]
    lines += [row["hyperfine"] for row in rows]
    lines += ["```"]
    return "\n".join(lines) + "\n"


def replace_section(doc, text):
    """Puts text in place of the section that starts with HEADING (or before the first section)."""
    body = open(doc).read() if os.path.exists(doc) else "# Benchmarks\n"
    pattern = re.compile(r"^" + re.escape(HEADING) + r".*?(?=^## |\Z)", re.S | re.M)
    if pattern.search(body):
        body = pattern.sub(lambda _: text + "\n", body, count=1)
    else:
        at = body.find("\n## ")
        body = body + "\n" + text if at < 0 else body[: at + 1] + text + "\n" + body[at + 1:]
    with open(doc + ".tmp", "w") as out:
        out.write(body.rstrip() + "\n")
    os.replace(doc + ".tmp", doc)


if __name__ == "__main__":
    results = json.load(open(sys.argv[1]))
    text = section(results)
    if len(sys.argv) > 2:
        replace_section(sys.argv[2], text)
    print(text, end="")
