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
import fcntl
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import perf_checks  # noqa: E402
import perf_report  # noqa: E402

DUP_PEERS = ["jdupes", "jdupes -Q", "fdupes", "rmlint"]
TREE_PEERS = ["du", "ncdu", "gdu"]
DROP_CACHES = "bash -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
# A peer whose checking run took more than SLOW_FACTOR times the fastest peer's (and over SLOW_FLOOR s) cannot
# be the fastest: it is timed by that run alone. A checking run is stopped after CHECK_LIMIT_FACTOR times the
# fastest finder so far (at least CHECK_LIMIT_FLOOR s).
SLOW_FACTOR, SLOW_FLOOR = 3.0, 2.0
# A peer whose checking run took over LONG_RUN s (and which can be the fastest) is timed by one run of its own
# in each row, apart from before and after: at 640k files jdupes takes a minute a run.
LONG_RUN = 10.0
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


def dup_command(tool, cli, tree):
    """argv of a finder that prints its groups on standard output."""
    if tool in ("before", "after"):
        return [cli[tool], "duplicates", str(tree), "--json"]
    # rmlint's result goes to standard output too: an output file that exists is moved aside by it, and
    # /dev/null is no exception.
    return {"jdupes": ["jdupes", "-r", str(tree)], "jdupes -Q": ["jdupes", "-r", "-Q", str(tree)],
            "fdupes": ["fdupes", "-rn", str(tree)],
            "rmlint": ["rmlint", "-T", "df", "--hidden", "-o", "fdupes:stdout", str(tree)]}[tool]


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


def shell_line(argv):
    """argv as a shell would take it, quoted to be read (double quotes around what holds single ones)."""
    def quote(part):
        if "'" in part and not any(c in part for c in '"$`\\!'):
            return f'"{part}"'
        return shlex.quote(part)
    return " ".join(quote(part) for part in argv)


def hyperfine(label, commands, out, count, prepare=None):
    """commands: {name: argv}; count: (runs, warm-up runs). Returns ({name: median s}, the hyperfine command)."""
    result = out / f"{label}.json"
    argv = ["hyperfine", "-N", "--style", "basic", "--runs", str(count[0]), "--warmup", str(count[1]),
            "--export-json", str(result), "--output=null"]
    if prepare:
        argv += ["--prepare", prepare]
    for name, command in commands.items():
        argv += ["-n", name, shell_line(command)]
    with open(out / "hyperfine.log", "a") as log:
        log.write(f"\n=== {label}\n")
        log.flush()
        subprocess.run(argv, check=True, stdout=log, stderr=log)
    with open(result) as source:
        medians = {r["command"]: r["median"] for r in json.load(source)["results"]}
    return medians, shell_line(argv)


# ---- the run ----------------------------------------------------------------------------------------------

class Progress:
    """Prints each step with the time so far and an estimate of what is left (the guesses of the steps to
    come, scaled by how the guesses of the steps done compared with their real times)."""

    def __init__(self, steps):
        self.steps = steps  # [(title, guessed seconds, action)]
        self.start = time.monotonic()
        self.guessed_done = 0.0

    @staticmethod
    def clock(seconds):
        seconds = int(seconds)
        if seconds >= 3600:
            return f"{seconds // 3600}h{seconds // 60 % 60:02d}m"
        return f"{seconds // 60}m{seconds % 60:02d}s"

    def total_guess(self):
        return sum(guess for _, guess, _ in self.steps)

    def run(self, after_each, lock=None):
        for index, (title, guess, action) in enumerate(self.steps):
            elapsed = time.monotonic() - self.start
            left = sum(g for _, g, _ in self.steps[index:])
            if self.guessed_done > 0 and elapsed > 30:
                left *= elapsed / self.guessed_done
            print(f"[{index + 1}/{len(self.steps)} {self.clock(elapsed)} gone, about {self.clock(left)} left] {title}",
                  file=sys.stderr, flush=True)
            if lock:
                # Each step holds the lock alone: others sharing the machine benchmark between the steps.
                with open(lock, "a") as held:
                    fcntl.flock(held, fcntl.LOCK_EX)
                    action()
            else:
                action()
            self.guessed_done += guess
            after_each()


def build_info(path):
    """The program of a build folder (or the program itself), with its build type and source commit."""
    path = Path(path).resolve()
    cli = path / "bin" / "mac-manager-cli" if path.is_dir() else path
    if not os.access(cli, os.X_OK):
        sys.exit(f"perf_table: {cli} is not a built mac-manager-cli")
    info = {"cli": str(cli), "type": "?", "source": "?"}
    cache = (path if path.is_dir() else cli.parent.parent) / "CMakeCache.txt"
    if cache.exists():
        values = dict(line.split("=", 1) for line in cache.read_text().splitlines() if "=" in line and ":" in line)
        info["type"] = values.get("CMAKE_BUILD_TYPE:STRING") or "(no type)"
        source = values.get("CMAKE_HOME_DIRECTORY:INTERNAL")
        git = ["git", "-C", source or "/nonexistent"]
        head = subprocess.run([*git, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
        if head.returncode == 0:
            dirty = subprocess.run([*git, "status", "--porcelain", "-uno"], capture_output=True, text=True).stdout
            info["source"] = f"{source}, checked out at {head.stdout.strip()}" + (
                " with uncommitted changes" if dirty.strip() else "")
    return info


def machine_info(data):
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")),
                 "?")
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


def files_in(tree):
    return sum(len(names) for _, _, names in os.walk(tree))


class Bench:
    """One run of the table: what it runs with, and the results it gathers for perf_report."""

    def __init__(self, args, data, out):
        self.quick = args.quick
        self.out = out
        builds = {"before": build_info(args.before), "after": build_info(args.after)}
        self.cli = {name: info["cli"] for name, info in builds.items()}
        self.sets, self.available = cpu_sets()
        self.dup_peers = [p for p in DUP_PEERS if shutil.which(p.split()[0])]
        self.tree_peers = [p for p in TREE_PEERS if shutil.which(p)]
        self.cold = can_drop_caches()
        # (runs, warm-up runs) by kind of row
        self.counts = {"small": (10, 1), "middle": (5, 1), "large": (3, 1), "tree": (5, 1), "cold": (3, 0)}
        if self.quick:
            self.counts = {kind: (1, 0) for kind in self.counts}
        notes = [f"{peer} is not installed here: left out (MM_WITH_PEERS=1 bash scripts/install-deps.sh)."
                 for peer in DUP_PEERS + TREE_PEERS if peer not in self.dup_peers + self.tree_peers]
        if not self.cold:
            notes.append("The page cache cannot be dropped here (not root?): the cold rows are left out.")
        self.results = {"mode": "quick" if self.quick else "full", "machine": machine_info(data), "builds": builds,
                        "cpus": self.sets, "available": self.available, "notes": notes, "trees": [], "rows": [],
                        "memory": [], "disagree": [], "command": shell_line(["bench/perf_table.py", *sys.argv[1:]]),
                        "load_start": os.getloadavg()}

    def cores(self, key):
        return str(len(self.sets[key]))

    def pin(self, argv, key="all"):
        return pinned(argv, self.sets[key], self.available)

    def plan(self, data):
        """The steps of the run: [(title, guessed seconds on a quiet machine, action)]."""
        scale = 0.02 if self.quick else 1.0
        steps = []

        def step(title, guess, action):
            steps.append((title, guess * scale, action))

        check_guess = {"100": 1, "10k": 15, "40k": 60, "200k": 300, "640k": 500}
        warm_guess = {"100": 5, "10k": 40, "40k": 40, "200k": 45, "640k": 140}
        core_keys = ["all", "2"] if len(self.sets["all"]) > 2 else ["all"]
        for name, path, generate, make_guess in dup_trees(data, self.quick):
            mixed = name not in check_guess
            kind = "small" if name in ("100", "10k") else "middle" if name == "40k" or mixed else "large"
            state = {}
            if not path.exists():
                step(f"make the tree {name}: {shell_line(generate)}", make_guess,
                     lambda path=path, generate=generate: ensure_tree(path, generate))
            step(f"duplicates {name}: every finder once, to check their groups", check_guess.get(name, 25),
                 lambda n=name, p=path, g=generate, s=state: s.update(self.check_finders(n, p, g)))
            for key in core_keys:
                step(f"duplicates {name}, warm, {self.cores(key)} cores: hyperfine", warm_guess.get(name, 35),
                     lambda n=name, p=path, s=state, k=key, c=kind: self.time_dups(n, p, s, k, self.counts[c]))
            if mixed and self.cold:
                step(f"duplicates {name}, cold, {self.cores('all')} cores: hyperfine", 80,
                     lambda n=name, p=path, s=state: self.time_dups(n, p, s, "all", self.counts["cold"], DROP_CACHES))

        folder, generate, make_guess = folder_tree(data, self.quick)
        if not folder.exists():
            step(f"make the tree of folders: {shell_line(generate)}", make_guess,
                 lambda: ensure_tree(folder, generate))
        step("tree: every measurer once, to check the bytes they count", 40,
             lambda: self.check_bytes(folder, generate))
        size, listing = (self.installed(c) for c in tree_commands(self.cli, folder))
        rows = [("tree-size, warm", "tree-size", size, "all", 40, 0.5),
                ("tree `--depth 1`, warm", "tree-list", listing, "all", 90, None),
                ("tree-size, warm", "tree-size-1", size, "1", 110, 0.8)]
        if self.cold:
            gdu_only = {k: v for k, v in listing.items() if k in ("before", "after", "gdu")}
            rows.append(("tree `--depth 1`, cold", "tree-cold", gdu_only, "all", 60, 0.5))
        for work, label, commands, key, guess, target in rows:
            cold = work.endswith("cold")
            step(f"{work}, {self.cores(key)} {'core' if key == '1' else 'cores'}: hyperfine", guess,
                 lambda w=work, la=label, c=commands, k=key, t=target, cold=cold:
                 self.time_tree(w, la, c, k, t, DROP_CACHES if cold else None))
        return steps

    def installed(self, commands):
        return {k: v for k, v in commands.items() if k in ("before", "after") or k in self.tree_peers}

    def check_finders(self, name, tree, generate):
        """Runs every finder once (pinned as the 7-core rows), writing its groups to a file, under
        /usr/bin/time; compares the groups and keeps each one's time and peak memory."""
        place = self.out / ("dups-" + label_of(name))
        place.mkdir(exist_ok=True)
        # Every file in the page cache first, else the first finders would read from the disk (a cold row or
        # memory pressure may have left it out) and the later ones from memory.
        subprocess.run(["find", str(tree), "-type", "f", "-exec", "cat", "{}", "+"], check=True,
                       stdout=subprocess.DEVNULL)
        seconds, rss, stopped, outputs = {}, {}, {}, {}
        fastest = None
        for tool in ["after", "before"] + self.dup_peers:
            dest = place / (label_of(tool) + (".json" if tool in ("before", "after") else ".txt"))
            limit = None if fastest is None else max(CHECK_LIMIT_FLOOR, CHECK_LIMIT_FACTOR * fastest)
            with open(dest, "w") as sink:
                measured = run_limited(self.pin(dup_command(tool, self.cli, tree)), sink, limit)
            if measured is None:
                stopped[tool] = limit
                print(f"  {tool}: stopped after {limit:.0f} s", file=sys.stderr)
                continue
            seconds[tool], rss[tool] = measured
            outputs[tool] = dest
            fastest = measured[0] if fastest is None else min(fastest, measured[0])
        reference = perf_checks.group_lines("json", outputs["after"])
        others = {tool: perf_checks.group_lines("json" if tool == "before" else "fdupes", path)
                  for tool, path in outputs.items() if tool != "after"}
        for tool, how in perf_checks.disagreements(reference, others).items():
            self.results["disagree"].append(f"duplicates {name}: {tool} finds other groups than after ({how})")
            print(f"  {tool} DISAGREES: {how}", file=sys.stderr)
        files = files_in(tree)
        self.results["trees"].append({"name": name, "path": str(tree), "generate": shell_line(generate),
                                      "files": files, "groups": len(reference), "agree": sorted(others),
                                      "stopped": sorted(stopped)})
        self.results["memory"].append({"tree": name, "rss": rss, "stopped": sorted(stopped),
                                       "cores": len(self.sets["all"])})
        peer_seconds = {t: s for t, s in seconds.items() if t in self.dup_peers}
        best = min(peer_seconds.values(), default=0)
        slow = {t for t, s in peer_seconds.items() if s > SLOW_FACTOR * best and s > SLOW_FLOOR}
        long = {t for t, s in peer_seconds.items() if s > LONG_RUN and t not in slow}
        return {"timed": [t for t in ["before", "after"] + self.dup_peers if t in seconds and t not in slow | long],
                "once": [t for t in self.dup_peers if t in long],
                "single": {t: seconds[t] for t in slow}, "stopped": stopped, "files": files}

    def time_dups(self, name, tree, state, key, count, prepare=None):
        commands = {tool: self.pin(dup_command(tool, self.cli, tree), key) for tool in state["timed"]}
        label = f"dups-{label_of(name)}-{self.cores(key)}{'-cold' if prepare else ''}"
        medians, line = hyperfine(label, commands, self.out, count, prepare)
        once = [] if prepare else state["once"]
        if once:
            # The tree is warm from the runs just made: no warm-up run.
            more, more_line = hyperfine(label + "-once", {t: self.pin(dup_command(t, self.cli, tree), key) for t in once},
                                        self.out, (1, 0))
            medians.update(more)
            line += "\n" + more_line
        single = {} if prepare else state["single"]
        self.add_row({"work": "duplicates, cold" if prepare else "duplicates, warm", "tree": name,
                      "files": state["files"], "cores": self.cores(key), "medians": medians, "single": single,
                      "stopped": {} if prepare else state["stopped"],
                      "peers": [t for t in [*medians, *single] if t not in ("before", "after")],
                      "target": 0.8 if prepare else 2.0 if name == "100" else 0.5, "runs": count[0], "once": once,
                      "hyperfine": line, "kind": "dups"})

    def check_bytes(self, tree, generate):
        """Every measurer of the folder tree must count the bytes find counts (folders' own lengths left out)."""
        files_bytes, folder_bytes = perf_checks.byte_sums(tree)
        t = str(tree)
        measured = {}
        for name in ("before", "after"):
            measured[f"tree-size ({name})"] = perf_checks.tree_size_bytes(self.pin([self.cli[name], "tree-size", t]))
            measured[f"tree --depth 1 ({name})"] = perf_checks.first_level_bytes(
                self.pin([self.cli[name], "tree", t, "--json", "--depth", "1"]))
        if "du" in self.tree_peers:
            measured["du"] = perf_checks.du_file_bytes(self.pin(["du", "-sb", "--apparent-size", t]), folder_bytes)
        for peer, argv in (("ncdu", ["ncdu", "-0", "-o"]), ("gdu", ["gdu", "-n", "-p", "-o"])):
            if peer in self.tree_peers:
                export = self.out / f"{peer}-export.json"
                subprocess.run(self.pin([*argv, str(export), t]), check=True, stdout=subprocess.DEVNULL)
                measured[peer] = perf_checks.export_file_bytes(export)
                export.unlink()
        for name, value in measured.items():
            if value != files_bytes:
                self.results["disagree"].append(f"tree: {name} counts {value:,} bytes, find {files_bytes:,}")
                print(f"  {name} DISAGREES: {value:,} bytes, find {files_bytes:,}", file=sys.stderr)
        entries = sum(len(names) + len(dirs) for _, dirs, names in os.walk(tree))
        self.tree_entries = entries
        self.results["trees"].append({"name": "folders", "path": t, "generate": shell_line(generate),
                                      "entries": entries, "bytes": files_bytes, "folder_bytes": folder_bytes,
                                      "agree": sorted(measured)})

    def time_tree(self, work, label, commands, key, target, prepare):
        count = self.counts["cold" if prepare else "tree"]
        medians, line = hyperfine(label, {n: self.pin(c, key) for n, c in commands.items()}, self.out, count, prepare)
        self.add_row({"work": work, "tree": f"{self.tree_entries:,} entries", "cores": self.cores(key),
                      "medians": medians, "single": {}, "stopped": {},
                      "peers": [n for n in medians if n not in ("before", "after")], "target": target,
                      "runs": count[0], "hyperfine": line, "kind": "tree"})

    def add_row(self, row):
        self.results["rows"].append(row)
        cells = ", ".join(f"{name} {value:.3f}" for name, value in row["medians"].items())
        print(f"  medians (s): {cells}", file=sys.stderr, flush=True)

    def save(self):
        with open(self.out / "results.json", "w") as out:
            json.dump(self.results, out, indent=1)


def label_of(name):
    return name.replace(" ", "").replace("/", "-")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--quick", action="store_true", help="small trees, one run of each command")
    parser.add_argument("--plan", action="store_true", help="print the steps and the time they may take, run none")
    parser.add_argument("--only", help="run only the steps whose title matches this regular expression")
    parser.add_argument("--lock", help="hold an exclusive lock on this file during each step (a shared machine)")
    parser.add_argument("--data", default=os.environ.get("MM_BENCH_DATA", "/work/benchdata"),
                        help="where the trees are made and kept (default $MM_BENCH_DATA or /work/benchdata)")
    parser.add_argument("--out", help="outputs and hyperfine results (default DATA/perf-table[-quick])")
    parser.add_argument("--doc", help="the document to write the section into (default docs/BENCHMARKS.md; "
                                      "none with --quick)")
    args = parser.parse_args()
    for tool in ("hyperfine", "taskset", "find", "findmnt", "/usr/bin/time"):
        if not shutil.which(tool):
            sys.exit(f"perf_table: {tool} is missing (MM_WITH_PEERS=1 bash scripts/install-deps.sh)")
    data = Path(args.data).resolve()
    out = Path(args.out or data / ("perf-table-quick" if args.quick else "perf-table")).resolve()
    doc = args.doc or (None if args.quick else str(HERE.parent / "docs" / "BENCHMARKS.md"))

    bench = Bench(args, data, out)
    steps = bench.plan(data)
    if args.only:
        steps = [step for step in steps if re.search(args.only, step[0])]
    progress = Progress(steps)
    print(f"perf_table: {len(steps)} steps, about {Progress.clock(progress.total_guess())} on a quiet machine "
          f"(outputs in {out})", file=sys.stderr, flush=True)
    for note in bench.results["notes"]:
        print(f"perf_table: {note}", file=sys.stderr)
    if args.plan:
        for title, guess, _ in steps:
            print(f"  {Progress.clock(guess)}  {title}")
        return
    out.mkdir(parents=True, exist_ok=True)
    (out / "hyperfine.log").unlink(missing_ok=True)
    progress.run(bench.save, args.lock)
    bench.results["load_end"] = os.getloadavg()
    bench.results["seconds"] = time.monotonic() - progress.start
    bench.save()
    section = perf_report.section(bench.results)
    (out / "section.md").write_text(section)
    if doc:
        perf_report.replace_section(doc, section)
        print(f"perf_table: wrote the section into {doc}", file=sys.stderr)
    print(section)
    if bench.results["disagree"]:
        sys.exit("perf_table: the finders or measurers DISAGREE (see the section)")


if __name__ == "__main__":
    main()
