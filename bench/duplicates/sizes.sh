#!/usr/bin/env bash
# Times mac-manager-cli duplicates, before and after a change, against jdupes, fdupes and rmlint on trees
# of gen_tree.py at several sizes, on all cores and on two (taskset -c 0,1), warm cache; checks first
# that every finder finds the same groups, then takes each one's peak memory.
#
#   bench/duplicates/sizes.sh BEFORE_CLI AFTER_CLI [WORK] [SIZES...]
#
# PEERS (default "jdupes fdupes rmlint") names the peers to run; the slow ones can be left out on large trees.
# WORK (default /work/benchdata/dups) holds the trees t100, t10k, t40k, t200k (made when missing) and the
# outputs; results go to WORK/results.md and WORK/*.json.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
before=$1
after=$2
work=${3:-/work/benchdata/dups}
shift $(( $# >= 3 ? 3 : $# ))
if [ $# -gt 0 ]; then sizes=("$@"); else sizes=(100 10k 40k 200k); fi
mkdir -p "$work"
read -r -a peers <<< "${PEERS:-jdupes fdupes rmlint}"

make() {  # make NAME ENTRIES MAX_FILE_SIZE
    [ -d "$work/t$1" ] || python3 "$here/../gen_tree.py" "$work/t$1" --entries "$2" --max-file-size "$3" \
        --write-data --seed 7 > /dev/null
}

results="$work/results.md"
: > "$results"
for size in "${sizes[@]}"; do
    case $size in
        100) make 100 111 65536 ;; 10k) make 10k 10870 65536 ;; 40k) make 40k 43480 262144 ;;
        200k) make 200k 217400 65536 ;; 640k) make 640k 695650 16384 ;;
    esac
    tree="$work/t$size"
    out="$work/out-$size"
    mkdir -p "$out"
    ours_before="$before duplicates $tree --json > $out/before.json 2>/dev/null"
    ours_after="$after duplicates $tree --json > $out/after.json 2>/dev/null"
    jdupes="jdupes -r $tree > $out/jdupes.txt"
    fdupes="fdupes -rn $tree > $out/fdupes.txt"
    rmlint="rmlint -T df --hidden -o fdupes:$out/rmlint.txt $tree > /dev/null"

    for run in "$ours_before" "$ours_after"; do bash -c "$run" 2>/dev/null; done
    for peer in "${peers[@]}"; do bash -c "${!peer}" 2>/dev/null; done
    python3 "$here/groups.py" json "$out/after.json" > "$out/after.groups"
    python3 "$here/groups.py" json "$out/before.json" > "$out/before.groups"
    for other in before "${peers[@]}"; do
        file="$out/$other.groups"
        [ "$other" = before ] || python3 "$here/groups.py" fdupes "$out/$other.txt" > "$file"
        cmp -s "$out/after.groups" "$file" || { echo "t$size: $other finds other groups" >&2; exit 1; }
    done
    groups=$(wc -l < "$out/after.groups")
    files=$(find "$tree" -type f | wc -l)

    case $size in 100|10k) runs=10 ;; 40k) runs=5 ;; *) runs=3 ;; esac
    for cores in all 2; do
        pin=""
        [ $cores = all ] || pin="taskset -c 0,1 "
        commands=(-n before "${pin}bash -c '$ours_before'" -n after "${pin}bash -c '$ours_after'")
        for peer in "${peers[@]}"; do commands+=(-n "$peer" "${pin}bash -c '${!peer}'"); done
        hyperfine -N --warmup 1 --runs $runs --export-json "$out/$cores.json" "${commands[@]}" > /dev/null
    done
    for tool in before after "${peers[@]}"; do
        case $tool in before) cmd="$before duplicates $tree --json" ;; after) cmd="$after duplicates $tree --json" ;;
            jdupes) cmd="jdupes -r $tree" ;; fdupes) cmd="fdupes -rn $tree" ;;
            rmlint) cmd="rmlint -T df --hidden -o fdupes:/dev/null $tree" ;; esac
        /usr/bin/time -f "%M" $cmd 2>"$out/$tool.rss" >/dev/null || true
    done
    python3 - "$out" "$size" "$files" "$groups" "${peers[@]}" >> "$results" <<'PY'
import json, os, sys
out, size, files, groups, *peers = sys.argv[1:]
def medians(name):
    return {r["command"]: r["median"] for r in json.load(open(os.path.join(out, name + ".json")))["results"]}
rss = {t: int(open(os.path.join(out, t + ".rss")).read().split()[-1]) / 1024 for t in ["before", "after"] + peers}
def cell(values, tool, digits):
    return f"{values[tool]:.{digits}f}" if tool in values else "-"
for cores in ["all", "2"]:
    m = medians(cores)
    peer = min(peers, key=lambda t: m[t])
    cells = " | ".join(cell(m, t, 3) for t in ("jdupes", "fdupes", "rmlint"))
    print(f"| {size} ({files} files, {groups} groups) | {cores} | {m['before']:.3f} | {m['after']:.3f} | {cells} | "
          f"{m['after'] / m[peer]:.2f} ({peer}) | {m['after'] / m['before']:.2f} |")
cells = " | ".join(cell(rss, t, 1) for t in ("jdupes", "fdupes", "rmlint"))
print(f"| {size} peak RSS (MB) | | {rss['before']:.1f} | {rss['after']:.1f} | {cells} | "
      f"{rss['after'] / rss['jdupes']:.2f} (jdupes) | {rss['after'] / rss['before']:.2f} |")
PY
    tail -3 "$results"
done
