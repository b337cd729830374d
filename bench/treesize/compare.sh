#!/usr/bin/env bash
# Times `mac-manager-cli tree-size ROOT` against `du -sb --apparent-size ROOT` on a generated tree of
# about 500,000 entries (whole-process medians of 5 runs after a warm-up, both in the same hyperfine run),
# checks that both measure the same bytes, and writes the "Folder sizes" section of docs/BENCHMARKS.md.
#
#   bench/treesize/compare.sh [BUILD_DIR]      (default: build)
#   TREE=/path ENTRIES=500000 SEED=1           where and what to generate (kept for later runs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cli="$build/bin/mac-manager-cli"
tree=${TREE:-/tmp/mm-bench-tree-500k}
entries=${ENTRIES:-500000}
seed=${SEED:-1}
[ -x "$cli" ] || { echo "compare.sh: build $cli first" >&2; exit 1; }

if [ ! -d "$tree" ]; then
  echo "generating $entries entries in $tree" >&2
  python3 bench/gen_tree.py "$tree" --entries "$entries" --seed "$seed" >/dev/null
fi

# du counts the folders' own lengths as well; tree-size counts only what is not a folder.
ours=$("$cli" tree-size "$tree" | cut -f1)
theirs=$(du -sb --apparent-size "$tree" | cut -f1)
folders=$(find "$tree" -type d -printf '%s\n' | awk '{s += $1} END {printf "%.0f", s}')
non_folders=$(find "$tree" ! -type d -printf '%s\n' | awk '{s += $1} END {printf "%.0f", s}')
count=$(find "$tree" | wc -l)
if [ "$ours" != "$non_folders" ] || [ $((theirs - folders)) != "$ours" ]; then
  echo "compare.sh: byte counts differ: tree-size $ours, du $theirs - folders $folders, find $non_folders" >&2
  exit 1
fi

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine --warmup 1 --runs 5 --export-json "$json" \
  -n tree-size "$cli tree-size $tree" \
  -n du "du -sb --apparent-size $tree" \
  -n tree-size-one-core "taskset -c 0 $cli tree-size $tree" >&2

section=$(python3 - "$json" "$tree" "$count" "$ours" "$theirs" "$folders" "$(nproc)" "$entries" "$seed" \
  "$(lscpu | sed -n 's/^Model name: *//p' | head -1)" "$cli" <<'PY'
import json, sys
path, tree, count, ours, theirs, folders, cores, entries, seed, model, cli = sys.argv[1:]
results = {r["command"]: r for r in json.load(open(path))["results"]}
ts, du = results["tree-size"]["median"], results["du"]["median"]
one = results["tree-size-one-core"]["median"]
print(f"""## Folder sizes (tree-size vs du)

What is measured: the logical size of a whole folder tree, links not followed — `{cli} tree-size ROOT`
against `du -sb --apparent-size ROOT`, whole-process wall time, median of 5 runs after one warm-up run
(warm file-system cache), both in the same hyperfine run.

- Machine: {cores} cores (`nproc`), {model}
- Tree: `python3 bench/gen_tree.py {tree} --entries {entries} --seed {seed}` — {int(count):,} entries
  (sparse files, so lengths are logical)
- Command: `bench/treesize/compare.sh` (runs
  `hyperfine --warmup 1 --runs 5 --export-json ... '{cli} tree-size {tree}' 'du -sb --apparent-size {tree}'
  'taskset -c 0 {cli} tree-size {tree}'`)

| tool | median (s) |
|---|---|
| tree-size | {ts:.3f} |
| du -sb --apparent-size | {du:.3f} |
| tree-size pinned to one core (`taskset -c 0`, so no helper threads) | {one:.3f} |

Ratio du / tree-size: **{du / ts:.2f}×** (tree-size is {'faster' if ts < du else 'slower'}); on one core
{du / one:.2f}×.

Same bytes: tree-size printed {int(ours):,}; du printed {int(theirs):,}, which also counts the folders' own
lengths ({int(folders):,} bytes); du minus those equals tree-size, and both equal the sum of
`find ! -type d -printf %s`. (du also counts a hard-linked file once; tree-size counts every entry,
as the application's scanners expect. The generated tree has no hard links.)

Why it is faster: directory entries are read with large `getdents64` batches, only non-folders are
`fstatat`'ed (relative to the folder's descriptor, no path building), folders are told by the entry type
without a stat, and a tree whose top does not fit in a small breadth-first pass is shared out between
up to 8 threads, one subtree at a time.
""")
PY
)

doc=docs/BENCHMARKS.md
python3 - "$doc" "$section" <<'PY'
import os, re, sys
doc, section = sys.argv[1], sys.argv[2].rstrip() + "\n"
text = open(doc).read() if os.path.exists(doc) else "# Benchmarks\n"
heading = "## Folder sizes (tree-size vs du)"
pattern = re.compile(re.escape(heading) + r".*?(?=^## |\Z)", re.S | re.M)
if pattern.search(text):
    text = pattern.sub(lambda m: section + "\n", text, count=1)
else:
    text = text.rstrip() + "\n\n" + section
open(doc + ".tmp", "w").write(text.rstrip() + "\n")
os.replace(doc + ".tmp", doc)
PY
echo "wrote the folder-size section of $doc" >&2
