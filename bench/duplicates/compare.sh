#!/usr/bin/env bash
# Times mac-manager-cli duplicates against fdupes, jdupes and rmlint on one generated tree, after
# checking that all four find the same groups of duplicate files.
#
#   bench/duplicates/compare.sh [TREE] [CLI] [OUT]
#
# TREE defaults to /work/benchdata/duplicates/tree (made by make_tree.py when missing), CLI to the
# Release build's mac-manager-cli, OUT (outputs and hyperfine JSON) to /tmp/mm-duplicates-bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/work/benchdata/duplicates/tree}
cli=${2:-$here/../../build-rel/bin/mac-manager-cli}
out=${3:-/tmp/mm-duplicates-bench}
mkdir -p "$out"
[ -d "$tree" ] || python3 "$here/make_tree.py" "$tree"

# Each finder does a full recursive search of regular files (empty ones left out, hidden ones in) and
# writes its groups to a file, so no terminal output is timed.
ours="$cli duplicates $tree --json > $out/ours.json 2>/dev/null"
fdupes="fdupes -rn $tree > $out/fdupes.txt"
jdupes="jdupes -r $tree > $out/jdupes.txt"
rmlint="rmlint -T df --hidden -o fdupes:$out/rmlint.txt $tree > /dev/null"

echo "== same groups?"
for run in "$ours" "$fdupes" "$jdupes" "$rmlint"; do bash -c "$run" 2>/dev/null; done
python3 "$here/groups.py" json "$out/ours.json" > "$out/ours.groups"
for peer in fdupes jdupes rmlint; do
    python3 "$here/groups.py" fdupes "$out/$peer.txt" > "$out/$peer.groups"
    if cmp -s "$out/ours.groups" "$out/$peer.groups"; then
        echo "$peer: same $(wc -l < "$out/ours.groups") groups"
    else
        echo "$peer: DIFFERENT groups (see $out/*.groups)"; exit 1
    fi
done

echo "== warm: the tree is read into the page cache before every run"
warm="find $tree -type f -print0 | xargs -0 cat > /dev/null"
hyperfine --warmup 1 --runs 5 --prepare "$warm" --export-json "$out/warm.json" \
    -n ours "$ours" -n fdupes "$fdupes" -n jdupes "$jdupes" -n rmlint "$rmlint"

echo "== back to back: no preparation, the page cache as the previous run left it"
hyperfine --warmup 1 --runs 5 --export-json "$out/back-to-back.json" \
    -n ours "$ours" -n fdupes "$fdupes" -n jdupes "$jdupes" -n rmlint "$rmlint"

if (sync && echo 3 > /proc/sys/vm/drop_caches) 2>/dev/null; then
    echo "== cold: page cache dropped before every run"
    hyperfine --runs 3 --prepare "sync; echo 3 > /proc/sys/vm/drop_caches" --export-json "$out/cold.json" \
        -n ours "$ours" -n fdupes "$fdupes" -n jdupes "$jdupes" -n rmlint "$rmlint"
else
    echo "== cold: skipped (the page cache cannot be dropped here)"
fi

echo "== medians (s)"
python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
for name in ["warm", "back-to-back", "cold"]:
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        continue
    results = {r["command"]: r["median"] for r in json.load(open(path))["results"]}
    fastest_peer = min(v for k, v in results.items() if k != "ours")
    cells = "  ".join(f"{k} {v:.3f}" for k, v in results.items())
    print(f"{name:13s} {cells}  fastest peer / ours = {fastest_peer / results['ours']:.2f}x")
PY

echo "== memory of ours"
/usr/bin/time -v "$cli" duplicates "$tree" --json 2>&1 >/dev/null | grep -E "Maximum resident" || true
