#!/usr/bin/env python3
"""The whole performance table, before and after a change, against the peers, in one run.

    bench/perf_table.py BUILD_BEFORE BUILD_AFTER [--quick] [--data DIR] [--out DIR] [--doc FILE]

BUILD_BEFORE and BUILD_AFTER are build folders (Release builds; bin/mac-manager-cli inside) or the
command-line programs themselves. The run:
- duplicates at 100, 10k, 40k, 200k and 640k files and on a 40k-file tree of 6.8 GB, warm cache, at 7 cores
  (pinned with taskset when the machine has more) and at 2; the 6.8 GB tree also cold; against jdupes,
  jdupes -Q, fdupes and rmlint, after checking that all of them find the same groups; peak memory of every
  finder from that checking run;
- tree-size of a 1,000,000-entry tree at 7 cores and at 1 against du; tree --depth 1 warm against du, ncdu
  and gdu and cold against gdu, after checking that all of them count the same bytes;
- hyperfine medians, ratios, the machine and its load; writes the table and the commands that made it as
  one section of docs/BENCHMARKS.md (its own earlier section replaced, the others kept).

Trees are generated under --data (default $MM_BENCH_DATA or /work/benchdata) when missing and reused
after. --quick uses small trees and one run of each command, to try the script end to end; it writes its
section to OUT/section.md and only into a document named with --doc. Peers that are not installed are left
out with a note. Cold rows need the right to drop the page cache (root). Install the peers with
`MM_WITH_PEERS=1 bash scripts/install-deps.sh`.
"""
import argparse
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import perf_checks  # noqa: E402
import perf_report  # noqa: E402

DUP_PEERS = ["jdupes", "jdupes -Q", "fdupes", "rmlint"]
TREE_PEERS = ["du", "ncdu", "gdu"]
DROP_CACHES = "bash -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
# A peer whose checking run took more than SLOW_FACTOR times the fastest peer's (and over SLOW_FLOOR s) cannot
# be the fastest: it is timed by that run alone. A checking run is stopped after CHECK_LIMIT_FACTOR times the
# fastest finder so far (at least CHECK_LIMIT_FLOOR s).
SLOW_FACTOR, SLOW_FLOOR = 3.0, 2.0
CHECK_LIMIT_FACTOR, CHECK_LIMIT_FLOOR = 20.0, 120.0


# ---- trees ------------------------------------------------------------------------------------------------

def gen_tree(path, *options):
    return ["python3", str(HERE / "gen_tree.py"), str(path), *options]


def dup_trees(data, quick):
    """(name, path, command that makes it, seconds it takes to make, whole-table rows as in the issue)."""
    sizes = {"100": (111, 65536), "10k": (10870, 65536), "40k": (43480, 262144), "200k": (217400, 65536),
             "640k": (695650, 16384)}
    make_seconds = {"100": 1, "10k": 10, "40k": 40, "200k": 150, "640k": 400}
    names = ["100", "10k"] if quick else list(sizes)
    base = data / "quick" / "dups" if quick else data / "dups"
    trees = []
    for name in names:
        entries, largest = sizes[name]
        path = base / f"t{name}"
        trees.append((name, path, gen_tree(path, "--entries", str(entries), "--max-file-size", str(largest),
                                           "--write-data", "--seed", "7"), make_seconds[name]))
    mixed = data / "quick" / "mixed" if quick else data / "duplicates" / "tree"
    files = ["--files", "2000", "--big-scale", "0.01"] if quick else []
    trees.append(("2k mixed" if quick else "40k / 6.8 GB", mixed,
                  ["python3", str(HERE / "duplicates" / "make_tree.py"), str(mixed), *files], 5 if quick else 150))
    return trees


def folder_tree(data, quick):
    if quick:
        path = data / "quick" / "tree20k"
        return path, gen_tree(path, "--entries", "19000", "--wide-folder", "1000", "--deep-chain", "60",
                              "--odd-names", "--seed", "5"), 5
    path = data / "large" / "tree1m"
    return path, gen_tree(path, "--entries", "950000", "--wide-folder", "50000", "--deep-chain", "300",
                          "--odd-names", "--seed", "5"), 240


def ensure_tree(path, command):
    """Makes the tree beside its place and moves it there when done, so a stopped run leaves no half tree."""
    if path.exists():
        return False
    partial = path.with_name(path.name + ".partial")
    shutil.rmtree(partial, ignore_errors=True)
    partial.parent.mkdir(parents=True, exist_ok=True)
    command = [str(partial) if part == str(path) else part for part in command]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    partial.rename(path)
    return True


# ---- commands ---------------------------------------------------------------------------------------------

def cpu_sets():
    """The processors of the 7-core rows (all when there are no more), the 2-core and the 1-core rows."""
    cpus = sorted(os.sched_getaffinity(0))
    return {"all": cpus[:7], "2": cpus[:2], "1": cpus[:1]}, len(cpus)


def pinned(argv, cpus, available):
    if len(cpus) == available:
        return argv
    return ["taskset", "-c", ",".join(map(str, cpus)), *argv]


def dup_command(tool, cli, tree, dest):
    """argv and whether its standard output is the result (else the result goes to dest by an option)."""
    if tool in ("before", "after"):
        return [cli[tool], "duplicates", str(tree), "--json"], True
    if tool == "rmlint":
        return ["rmlint", "-T", "df", "--hidden", "-o", f"fdupes:{dest}", str(tree)], False
    return {"jdupes": ["jdupes", "-r", str(tree)], "jdupes -Q": ["jdupes", "-r", "-Q", str(tree)],
            "fdupes": ["fdupes", "-rn", str(tree)]}[tool], True


def tree_commands(cli, tree):
    t = str(tree)
    size = {name: [cli[name], "tree-size", t] for name in ("before", "after")}
    size["du"] = ["du", "-sb", "--apparent-size", t]
    listing = {name: [cli[name], "tree", t, "--depth", "1"] for name in ("before", "after")}
    listing.update({"du": ["du", "-sb", t], "ncdu": ["ncdu", "-0", "-o", "/dev/null", t], "gdu": ["gdu", "-n", "-p", t]})
    return size, listing


def run_limited(argv, stdout, limit):
    """Runs argv once under /usr/bin/time; (wall seconds, peak resident MB) or None when stopped at limit."""
    rss_file = stdout.name + ".rss" if hasattr(stdout, "name") else "/dev/null"
    start = time.monotonic()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file, *argv], stdout=stdout,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        process.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        return None
    seconds = time.monotonic() - start
    try:
        rss = int(open(rss_file).read().split()[-1]) / 1024
    except (OSError, ValueError, IndexError):
        rss = None
    return seconds, rss


def hyperfine(label, commands, out, runs, warmup, prepare=None):
    """commands: {name: argv}. Returns ({name: median seconds}, the hyperfine command line)."""
    result = out / f"{label}.json"
    argv = ["hyperfine", "-N", "--style", "basic", "--runs", str(runs), "--warmup", str(warmup),
            "--export-json", str(result), "--output=null"]
    if prepare:
        argv += ["--prepare", prepare]
    for name, command in commands.items():
        argv += ["-n", name, shlex.join(command)]
    with open(out / "hyperfine.log", "a") as log:
        log.write(f"\n=== {label}\n")
        log.flush()
        subprocess.run(argv, check=True, stdout=log, stderr=log)
    medians = {r["command"]: r["median"] for r in json.load(open(result))["results"]}
    return medians, shlex.join(argv)


# ---- the run ----------------------------------------------------------------------------------------------

class Progress:
    """Prints each step with the time so far and an estimate of what is left (the guesses of the steps to
    come, scaled by how the guesses of the steps done compared with their real times)."""

    def __init__(self, steps):
        self.steps = steps  # [(title, guessed seconds)]
        self.start = time.monotonic()
        self.done = 0
        self.guessed_done = 0.0

    @staticmethod
    def clock(seconds):
        seconds = int(seconds)
        return f"{seconds // 3600}h{seconds // 60 % 60:02d}m" if seconds >= 3600 else f"{seconds // 60}m{seconds % 60:02d}s"

    def total_guess(self):
        return sum(g for _, g in self.steps)

    def begin(self, index):
        elapsed = time.monotonic() - self.start
        left = sum(g for _, g in self.steps[index:])
        if self.guessed_done > 0 and elapsed > 30:
            left *= elapsed / self.guessed_done
        title = self.steps[index][0]
        print(f"[{index + 1}/{len(self.steps)} {self.clock(elapsed)} gone, about {self.clock(left)} left] {title}",
              file=sys.stderr, flush=True)

    def end(self, index):
        self.guessed_done += self.steps[index][1]


def build_info(path):
    """The program of a build folder (or the program itself), with its build type and source commit."""
    path = Path(path).resolve()
    cli = path / "bin" / "mac-manager-cli" if path.is_dir() else path
    if not os.access(cli, os.X_OK):
        sys.exit(f"perf_table: {cli} is not a built mac-manager-cli")
    info = {"cli": str(cli), "build": str(path), "type": "?", "commit": "?"}
    cache = (path if path.is_dir() else cli.parent.parent) / "CMakeCache.txt"
    if cache.exists():
        values = dict(line.split("=", 1) for line in cache.read_text().splitlines() if "=" in line and ":" in line)
        info["type"] = values.get("CMAKE_BUILD_TYPE:STRING", "?") or "(none)"
        source = values.get("CMAKE_HOME_DIRECTORY:INTERNAL")
        if source:
            head = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
            dirty = subprocess.run(["git", "-C", source, "status", "--porcelain", "-uno"], capture_output=True, text=True)
            if head.returncode == 0:
                info["commit"] = head.stdout.strip() + (" with uncommitted changes" if dirty.stdout.strip() else "")
    return info


def machine_info(data):
    model = "?"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    memory = next(int(line.split()[1]) for line in open("/proc/meminfo") if line.startswith("MemTotal"))
    disk = subprocess.run(["findmnt", "-no", "SOURCE,FSTYPE", "-T", str(data)], capture_output=True, text=True)
    return {"nproc": os.cpu_count(), "allowed": len(os.sched_getaffinity(0)), "model": model,
            "kernel": os.uname().release, "memory_gib": round(memory / 2**20, 1),
            "disk": " ".join(disk.stdout.split()) or "?"}


def can_drop_caches():
    try:
        subprocess.run(["sync"], check=True)
        with open("/proc/sys/vm/drop_caches", "w") as knob:
            knob.write("3\n")
        return True
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--quick", action="store_true", help="small trees, one run of each command")
    parser.add_argument("--data", default=os.environ.get("MM_BENCH_DATA", "/work/benchdata"))
    parser.add_argument("--out", help="outputs and hyperfine results (default DATA/perf-table[-quick])")
    parser.add_argument("--doc", help="the document to write the section into (default docs/BENCHMARKS.md, "
                                      "none with --quick)")
    args = parser.parse_args()
    data = Path(args.data).resolve()
    out = Path(args.out or data / ("perf-table-quick" if args.quick else "perf-table")).resolve()
    doc = args.doc or (None if args.quick else str(HERE.parent / "docs" / "BENCHMARKS.md"))
    out.mkdir(parents=True, exist_ok=True)
    (out / "hyperfine.log").unlink(missing_ok=True)
    for tool in ("hyperfine", "taskset", "find"):
        if not shutil.which(tool):
            sys.exit(f"perf_table: {tool} is missing (MM_WITH_PEERS=1 bash scripts/install-deps.sh)")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("perf_table: /usr/bin/time is missing (MM_WITH_PEERS=1 bash scripts/install-deps.sh)")

    builds = {"before": build_info(args.before), "after": build_info(args.after)}
    cli = {name: info["cli"] for name, info in builds.items()}
    notes = []
    dup_peers = [p for p in DUP_PEERS if shutil.which(p.split()[0])]
    tree_peers = [p for p in TREE_PEERS if shutil.which(p)]
    for peer in sorted(set(DUP_PEERS + TREE_PEERS) - set(dup_peers + tree_peers)):
        notes.append(f"{peer} is not installed here: left out.")
    cold = can_drop_caches()
    if not cold:
        notes.append("The page cache cannot be dropped here (not root?): the cold rows are left out.")
    sets, available = cpu_sets()
    runs = {"small": (1, 0), "40k": (1, 0), "large": (1, 0), "tree": (1, 0), "cold": (1, 0)} if args.quick else \
        {"small": (10, 1), "40k": (5, 1), "large": (3, 1), "tree": (5, 1), "cold": (3, 0)}
    core_rows = ["all", "2"] if len(sets["all"]) > 2 else ["all"]

    trees = dup_trees(data, args.quick)
    folder, folder_generate, folder_make = folder_tree(data, args.quick)
    scale = 0.02 if args.quick else 1.0
    check_guess = {"100": 1, "10k": 15, "40k": 60, "200k": 300, "640k": 500}
    warm_guess = {"100": 5, "10k": 40, "40k": 40, "200k": 45, "640k": 140}
    steps, actions = [], []

    def step(title, guess, action):
        steps.append((title, guess * scale))
        actions.append(action)

    results = {"mode": "quick" if args.quick else "full", "machine": machine_info(data), "builds": builds,
               "cpus": {k: v for k, v in sets.items()}, "available": available, "notes": notes, "trees": [],
               "rows": [], "memory": [], "checks": [], "disagree": [],
               "command": shlex.join(["bench/perf_table.py", *sys.argv[1:]]), "load_start": os.getloadavg()}

    def cores_label(key):
        return str(len(sets[key]))

    for name, path, generate, make_guess in trees:
        mixed = name.startswith(("40k /", "2k"))
        state = {}
        if not path.exists():
            step(f"make the tree {name}: {shlex.join(generate)}", make_guess,
                 lambda path=path, generate=generate: ensure_tree(path, generate))

        def check(name=name, path=path, state=state, generate=generate):
            state.update(check_finders(name, path, generate, cli, dup_peers, sets["all"], available, out, results))
        step(f"duplicates {name}: check that every finder finds the same groups",
             check_guess.get(name, 25), check)
        kind = "small" if name in ("100", "10k") else "40k" if name == "40k" or mixed else "large"
        for key in core_rows:
            def warm(name=name, path=path, state=state, key=key, kind=kind):
                time_dups(name, path, cli, state, sets[key], available, out, runs[kind], cores_label(key),
                          results, prepare=None)
            step(f"duplicates {name}, warm, {cores_label(key)} cores: hyperfine", warm_guess.get(name, 35), warm)
        if mixed and cold:
            def cold_row(name=name, path=path, state=state):
                time_dups(name, path, cli, state, sets["all"], available, out, runs["cold"], cores_label("all"),
                          results, prepare=DROP_CACHES)
            step(f"duplicates {name}, cold, {cores_label('all')} cores: hyperfine", 80, cold_row)

    if not folder.exists():
        step(f"make the tree of folders: {shlex.join(folder_generate)}", folder_make,
             lambda: ensure_tree(folder, folder_generate))
    size_cmds, listing_cmds = tree_commands(cli, folder)
    size_cmds = {k: v for k, v in size_cmds.items() if k in ("before", "after") or k in tree_peers}
    listing_cmds = {k: v for k, v in listing_cmds.items() if k in ("before", "after") or k in tree_peers}
    step("tree: check that every measurer counts the same bytes", 40,
         lambda: check_bytes(folder, folder_generate, cli, tree_peers, sets["all"], available, out, results))
    tree_rows = [("tree-size, warm", "tree-size", size_cmds, "all", None, 40, 0.5),
                 ("tree `--depth 1`, warm", "tree-list", listing_cmds, "all", None, 90, None),
                 ("tree-size, warm", "tree-size-1", size_cmds, "1", None, 110, 0.8)]
    if cold:
        gdu_only = {k: v for k, v in listing_cmds.items() if k in ("before", "after", "gdu")}
        tree_rows.append(("tree `--depth 1`, cold", "tree-cold", gdu_only, "all", DROP_CACHES, 60, 0.5))
    for work, label, commands, key, prepare, guess, target in tree_rows:
        def tree_row(work=work, label=label, commands=commands, key=key, prepare=prepare, target=target):
            pinned_cmds = {n: pinned(c, sets[key], available) for n, c in commands.items()}
            count = runs["cold" if prepare else "tree"]
            medians, line = hyperfine(label, pinned_cmds, out, count[0], count[1], prepare)
            peers = [n for n in medians if n not in ("before", "after")]
            results["rows"].append({"work": work, "tree": "1M entries" if not args.quick else "20k entries",
                                    "cores": cores_label(key), "medians": medians, "single": {},
                                    "peers": peers, "target": target, "runs": count[0], "hyperfine": line,
                                    "kind": "tree"})
        step(f"{work}, {cores_label(key)} cores: hyperfine", guess, tree_row)

    progress = Progress(steps)
    print(f"perf_table: {len(steps)} steps, about {Progress.clock(progress.total_guess())} on a quiet machine "
          f"(outputs in {out})", file=sys.stderr, flush=True)
    for index, action in enumerate(actions):
        progress.begin(index)
        action()
        progress.end(index)
        json.dump(results, open(out / "results.json", "w"), indent=1)
    results["load_end"] = os.getloadavg()
    results["seconds"] = time.monotonic() - progress.start
    json.dump(results, open(out / "results.json", "w"), indent=1)
    section = perf_report.section(results)
    (out / "section.md").write_text(section)
    if doc:
        perf_report.replace_section(doc, section)
        print(f"perf_table: wrote the section into {doc}", file=sys.stderr)
    print(section)
    if results["disagree"]:
        print("perf_table: the finders or measurers DISAGREE (see the section)", file=sys.stderr)
        sys.exit(1)


def check_finders(name, tree, generate, cli, peers, cpus, available, out, results):
    """Runs every finder once (pinned as the 7-core rows), writing its groups to a file, under /usr/bin/time;
    compares the groups and keeps each one's time and peak memory."""
    place = out / f"dups-{name.replace(' ', '').replace('/', '-')}"
    place.mkdir(exist_ok=True)
    seconds, rss, stopped, outputs = {}, {}, {}, {}
    fastest = None
    for tool in ["after", "before"] + peers:
        dest = place / (tool.replace(" ", "") + (".json" if tool in ("before", "after") else ".txt"))
        argv, to_stdout = dup_command(tool, cli, tree, dest)
        limit = None if fastest is None else max(CHECK_LIMIT_FLOOR, CHECK_LIMIT_FACTOR * fastest)
        with open(dest if to_stdout else place / (tool.replace(" ", "") + ".stdout"), "w") as sink:
            measured = run_limited(pinned(argv, cpus, available), sink, limit)
        if measured is None:
            stopped[tool] = limit
            continue
        seconds[tool], rss[tool] = measured
        outputs[tool] = dest
        fastest = measured[0] if fastest is None else min(fastest, measured[0])
    reference = perf_checks.group_lines("json", outputs["after"])
    others = {tool: perf_checks.group_lines("json" if tool == "before" else "fdupes", path)
              for tool, path in outputs.items() if tool != "after"}
    wrong = perf_checks.disagreements(reference, others)
    for tool, how in wrong.items():
        results["disagree"].append(f"duplicates {name}: {tool} finds other groups than after ({how})")
    files = sum(1 for _ in _files(tree))
    results["trees"].append({"name": name, "path": str(tree), "generate": shlex.join(generate), "files": files,
                             "groups": len(reference), "agree": sorted(others), "stopped": stopped})
    results["memory"].append({"tree": name, "rss": rss, "stopped": sorted(stopped), "cores": len(cpus)})
    peer_seconds = {t: s for t, s in seconds.items() if t in peers}
    best = min(peer_seconds.values(), default=0)
    slow = {t for t, s in peer_seconds.items() if s > SLOW_FACTOR * best and s > SLOW_FLOOR}
    return {"timed": [t for t in ["before", "after"] + peers if t in seconds and t not in slow],
            "single": {t: seconds[t] for t in slow}, "stopped": stopped, "files": files}


def _files(tree):
    for _, _, names in os.walk(tree):
        yield from names


def time_dups(name, tree, cli, state, cpus, available, out, count, cores, results, prepare):
    commands = {tool: pinned(dup_command(tool, cli, tree, "/dev/null")[0], cpus, available) for tool in state["timed"]}
    label = f"dups-{name}-{cores}{'-cold' if prepare else ''}".replace(" ", "").replace("/", "-")
    medians, line = hyperfine(label, commands, out, count[0], count[1], prepare)
    peers = [t for t in list(medians) + list(state["single"]) if t not in ("before", "after")]
    target = 0.8 if prepare else 2.0 if name == "100" else 0.5
    results["rows"].append({"work": "duplicates, cold" if prepare else "duplicates, warm", "tree": name,
                            "files": state["files"], "cores": cores, "medians": medians,
                            "single": {} if prepare else state["single"], "stopped": state["stopped"],
                            "peers": [p for p in peers if prepare is None or p in medians], "target": target,
                            "runs": count[0], "hyperfine": line, "kind": "dups"})


def check_bytes(tree, generate, cli, peers, cpus, available, out, results):
    """Every measurer of the folder tree must count the bytes find counts (folders' own lengths left out)."""
    files_bytes, folder_bytes = perf_checks.byte_sums(tree)
    pin = lambda argv: pinned(argv, cpus, available)  # noqa: E731
    t = str(tree)
    measured = {}
    for name in ("before", "after"):
        measured[f"tree-size ({name})"] = perf_checks.tree_size_bytes(pin([cli[name], "tree-size", t]))
        measured[f"tree --depth 1 ({name})"] = perf_checks.first_level_bytes(
            pin([cli[name], "tree", t, "--json", "--depth", "1"]))
    if "du" in peers:
        measured["du"] = perf_checks.du_file_bytes(pin(["du", "-sb", "--apparent-size", t]), folder_bytes)
    for peer, argv in (("ncdu", ["ncdu", "-0", "-o"]), ("gdu", ["gdu", "-n", "-p", "-o"])):
        if peer in peers:
            export = out / f"{peer}-export.json"
            subprocess.run(pin([*argv, str(export), t]), check=True, stdout=subprocess.DEVNULL)
            measured[peer] = perf_checks.export_file_bytes(export)
            export.unlink()
    for name, value in measured.items():
        if value != files_bytes:
            results["disagree"].append(f"tree: {name} counts {value:,} bytes, find {files_bytes:,}")
    entries = sum(len(names) + len(dirs) for _, dirs, names in os.walk(tree))
    results["trees"].append({"name": "folders", "path": t, "generate": shlex.join(generate), "entries": entries,
                             "bytes": files_bytes, "folder_bytes": folder_bytes, "agree": sorted(measured)})


if __name__ == "__main__":
    main()
