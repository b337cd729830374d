#!/usr/bin/env bash
# The whole-process benchmark of the folder walkers: `mac-manager-cli tree-size` against du, and
# `mac-manager-cli tree` against du, ncdu and gdu, on one generated tree of about 1,000,000 entries, each
# with a "before" build in the same hyperfine run. Checks that every tool measures the same bytes, writes
# the table into docs/BENCHMARKS.md, then runs the duplicate finder's own benchmark when it is there
# (bench/duplicates/run.sh AFTER_CLI BEFORE_CLI).
#
#   bench/compare.sh [AFTER_CLI]          default build-rel/bin/mac-manager-cli (a Release build)
#   BEFORE_CLI=...                        the "before" build; else BEFORE_COMMIT (a836d53) is checked out
#                                         beside and built in Release
#   BENCH_DATA=/work/benchdata/large      where the tree is generated (kept for later runs)
#   RUNS=5 COLD_RUNS=3                    hyperfine runs per command (one warm-up before warm runs)
set -euo pipefail
cd "$(dirname "$0")/.."
after=$(realpath "${1:-build-rel/bin/mac-manager-cli}")
before_commit=${BEFORE_COMMIT:-a836d53}
before=${BEFORE_CLI:-}
data=${BENCH_DATA:-/work/benchdata/large}
runs=${RUNS:-5}
cold_runs=${COLD_RUNS:-3}
tree=$data/tree1m
[ -x "$after" ] || { echo "compare.sh: build $after first" >&2; exit 1; }
for tool in hyperfine du ncdu gdu taskset; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool missing (MM_WITH_PEERS=1 bash scripts/install-deps.sh)" >&2; exit 1; }
done

if [ -z "$before" ]; then
    src=/tmp/mm-before-$before_commit
    [ -d "$src" ] || git worktree add --detach "$src" "$before_commit" >&2
    if [ ! -x "$src/build-rel/bin/mac-manager-cli" ]; then
        cmake -S "$src" -B "$src/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMM_BUILD_BENCH=OFF >&2
        cmake --build "$src/build-rel" -j8 --target mac-manager-cli >&2
    fi
    before=$src/build-rel/bin/mac-manager-cli
fi

generate="python3 bench/gen_tree.py $tree --entries 950000 --wide-folder 50000 --deep-chain 300 --odd-names --seed 5"
if [ ! -d "$tree" ]; then
    mkdir -p "$data"
    $generate > "$data/tree1m.json"
fi
count=$(find "$tree" -mindepth 1 | wc -l)

# Every tool must measure the same bytes. du, ncdu and gdu also count the folders' own lengths.
echo "checking that all tools agree on $tree ($count entries)" >&2
non_folders=$(find "$tree" ! -type d -printf '%s\n' | awk '{s += $1} END {printf "%.0f", s}')
folders=$(find "$tree" -type d -printf '%s\n' | awk '{s += $1} END {printf "%.0f", s}')
first_level() {
    "$1" tree "$tree" --json --depth 1 | python3 -c '
import json, sys
print(sum(n["size"] for n in json.loads(sys.stdin.buffer.read().decode("utf-8", "surrogateescape"))["nodes"]))'
}
# The files of an ncdu-format export (ncdu and gdu write one): every entry but the folders' own.
export_files() {
    python3 -c '
import json, sys
def files(node):
    if isinstance(node, list):
        return sum(files(n) for n in node[1:])
    return node.get("asize", 0)
print(files(json.loads(open(sys.argv[1], "rb").read().decode("utf-8", "surrogateescape"))[3]))' "$1"
}
ncdu_json=$(mktemp)
gdu_json=$(mktemp)
trap 'rm -f "$ncdu_json" "$gdu_json" /tmp/mm-compare-*.json' EXIT
ncdu -0 -o "$ncdu_json" "$tree"
gdu -n -p -o "$gdu_json" "$tree" >/dev/null
declare -A measured=(
    [tree-size]=$("$after" tree-size "$tree" | cut -f1)
    [tree-size-before]=$("$before" tree-size "$tree" | cut -f1)
    [tree]=$(first_level "$after")
    [tree-before]=$(first_level "$before")
    [du]=$(($(du -sb --apparent-size "$tree" | cut -f1) - folders))
    [gdu]=$(export_files "$gdu_json")
    [ncdu]=$(export_files "$ncdu_json")
)
for name in tree-size tree-size-before tree tree-before du gdu ncdu; do
    [ "${measured[$name]}" = "$non_folders" ] || { echo "compare.sh: $name measured ${measured[$name]}, find $non_folders" >&2; exit 1; }
done

can_drop=no
if sync && echo 3 > /proc/sys/vm/drop_caches 2>/dev/null; then can_drop=yes; fi
one_core=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

warm() {  # NAME then pairs of label and command
    local out=/tmp/mm-compare-$1.json
    shift
    local args=()
    while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$out" --output=null "${args[@]}" >&2
}
warm treesize \
    "tree-size before" "$before tree-size $tree" "tree-size" "$after tree-size $tree" \
    "du" "du -sb --apparent-size $tree"
warm treesize1 \
    "tree-size before" "taskset -c $one_core $before tree-size $tree" \
    "tree-size" "taskset -c $one_core $after tree-size $tree" \
    "du" "taskset -c $one_core du -sb --apparent-size $tree"
warm tree \
    "tree before" "$before tree $tree --depth 1" "tree" "$after tree $tree --depth 1" \
    "tree --json before" "$before tree $tree --json" "tree --json" "$after tree $tree --json" \
    "du" "du -sb $tree" "ncdu" "ncdu -0 -o /dev/null $tree" "gdu" "gdu -n -p $tree"
if [ "$can_drop" = yes ]; then
    hyperfine --runs "$cold_runs" --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' \
        --export-json /tmp/mm-compare-cold.json --output=null \
        -n "tree before" "$before tree $tree --depth 1" -n "tree" "$after tree $tree --depth 1" \
        -n "gdu" "gdu -n -p $tree" >&2
fi

section=$(python3 - "$tree" "$count" "$non_folders" "$folders" "$(nproc)" \
    "$(lscpu | sed -n 's/^Model name: *//p' | head -1)" "$(uname -r)" "$after" "$before" "$before_commit" \
    "$runs" "$cold_runs" "$can_drop" "$one_core" "$generate" <<'PY'
import json, os, sys
(tree, count, files_bytes, folder_bytes, cores, model, kernel, after, before, commit, runs, cold_runs, can_drop,
 one_core, generate) = sys.argv[1:]
def results(name):
    path = f"/tmp/mm-compare-{name}.json"
    return {r["command"]: r["median"] for r in json.load(open(path))["results"]} if os.path.exists(path) else {}
ts, ts1, tr, cold = results("treesize"), results("treesize1"), results("tree"), results("cold")
def row(label, table, peer):
    b, a, p = table[f"{label} before"], table[label], table[peer]
    return f"| {label} | {b:.3f} | **{a:.3f}** | {p:.3f} ({peer}) | {a / p:.2f} | {a / b:.2f} |"
lines = [
    "## Tree size and tree (tree-size vs du, tree vs du, ncdu and gdu)",
    "",
    "What is measured: whole-process wall time, hyperfine medians; warm: "
    f"{runs} runs after one warm-up, cold: {cold_runs} runs each after `sync; echo 3 > /proc/sys/vm/drop_caches`. "
    f"\"Before\" is a Release build of commit {commit}, \"after\" the build named below; both in the same "
    "hyperfine run as the peers.",
    "",
    f"- Machine: {cores} cores (`nproc`), {model}, Linux {kernel}",
    f"- Tree: `{generate}` — {int(count):,} entries below the root (random depths, a folder of 50,000 files, "
    "a chain of 300 nested folders, blanks, CJK and non-UTF-8 names; sparse files)",
    f"- Command: `bench/compare.sh {after}` (before: `{before}`)",
    f"- Same bytes: tree-size and the first level of `tree --json --depth 1` (both builds) measure "
    f"{int(files_bytes):,} bytes, the sum of `find ! -type d -printf %s`; so do the files of ncdu's and "
    f"gdu's exports (`-o`), and `du -sb --apparent-size` less the folders' own lengths ({int(folder_bytes):,} bytes).",
    "",
    "| work | before (s) | after (s) | peer (s) | after / peer | after / before |",
    "|---|---|---|---|---|---|",
    row("tree-size", ts, "du").replace("| tree-size |", "| tree-size, all cores |", 1),
    row("tree-size", ts1, "du").replace("| tree-size |", f"| tree-size, one core (`taskset -c {one_core}`) |", 1),
    row("tree", tr, "gdu").replace("| tree |", "| tree `--depth 1`, warm |", 1),
    row("tree --json", tr, "gdu").replace("| tree --json |", "| tree `--json` (whole tree, to /dev/null), warm |", 1),
]
if cold:
    lines.append(row("tree", cold, "gdu").replace("| tree |", "| tree `--depth 1`, cold |", 1))
lines += [
    "",
    f"Other peers, warm: du -sb {tr['du']:.3f} s, ncdu -0 -o /dev/null {tr['ncdu']:.3f} s; "
    f"tree-size on all cores against du -sb --apparent-size: {ts['tree-size'] / ts['du']:.2f}×.",
]
if not cold:
    lines.append("Cold runs were not possible here: this machine does not let the page cache be dropped.")
lines += [
    "",
    "How: both commands walk with the shared directory walker (`platform::DirectoryReader`): folders read in "
    "64 KiB `getdents64` batches, `statx` of non-folders relative to the open folder, folders told by the "
    "listing's type; a LIFO stack of folders shared between up to one thread per processor, started only "
    "once a tree has more than a couple of dozen folders; a wide folder's listing split in parts of 2,048 "
    "entries whose status several threads read; open descriptors bounded (least recently used given up, "
    "opened again name by name and checked). The tree keeps per-thread arenas of nodes and applies the "
    "walk's changes on the reading thread.",
]
print("\n".join(lines))
PY
)

doc=docs/BENCHMARKS.md
python3 - "$doc" "$section" <<'PY'
import os, re, sys
doc, section = sys.argv[1], sys.argv[2].rstrip() + "\n"
text = open(doc).read() if os.path.exists(doc) else "# Benchmarks\n"
heading = "## Tree size and tree"
pattern = re.compile(r"^" + re.escape(heading) + r".*?(?=^## |\Z)", re.S | re.M)
if pattern.search(text):
    text = pattern.sub(lambda m: section + "\n", text, count=1)
else:
    # Before the first section after the introduction.
    at = text.find("\n## ")
    text = text + "\n" + section if at < 0 else text[: at + 1] + section + "\n" + text[at + 1 :]
open(doc + ".tmp", "w").write(text.rstrip() + "\n")
os.replace(doc + ".tmp", doc)
PY
echo "wrote the tree-size and tree section of $doc" >&2

if [ -x bench/duplicates/run.sh ]; then
    bench/duplicates/run.sh "$after" "$before"
else
    echo "bench/duplicates/run.sh not here: the duplicate finder's benchmark is not run" >&2
fi
