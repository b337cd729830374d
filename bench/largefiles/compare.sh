#!/usr/bin/env bash
# Times `mac-manager-cli tree` against du, ncdu and gdu on one generated tree, warm cache, same run:
# hyperfine medians, then each tool's peak memory.
#
#   bench/largefiles/compare.sh [CLI] [TREE]
#
# CLI defaults to build-rel/bin/mac-manager-cli (build it with -DCMAKE_BUILD_TYPE=Release); TREE to
# /work/benchdata/largefiles/tree, made when missing with the shared generator (about 1,000,000 entries:
# the random part, a folder of 50,000 files and a chain of 300 nested folders).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../../build-rel/bin/mac-manager-cli}"
tree="${2:-/work/benchdata/largefiles/tree}"
runs="${RUNS:-10}"

if [ ! -d "$tree" ]; then
    python3 "$here/../gen_tree.py" "$tree" --entries 950000 --wide-folder 50000 --deep-chain 300 \
        --odd-names --seed 5
fi
entries=$(find "$tree" -mindepth 1 | wc -l)
echo "tree: $tree ($entries entries)"

# Non-interactive forms of the peers: du prints the total; ncdu scans with no interface and exports
# the tree (-0 -o); gdu lists the first level without its interface or progress (-n -p). The tree
# command prints the first level too (--depth 1); its full JSON export is timed as well.
declare -a names=(tree tree-json du ncdu gdu)
declare -a commands=(
    "$cli tree $tree --depth 1"
    "$cli tree $tree --json"
    "du -sb $tree"
    "ncdu -0 -o /dev/null $tree"
    "gdu -n -p $tree"
)

hyperfine --warmup 2 --runs "$runs" --export-json /tmp/largefiles-hyperfine.json \
    --output=null "${commands[@]}" >&2

echo "| tool | command | median s | peak RSS MB | bytes per entry |"
echo "|---|---|---|---|---|"
for i in "${!commands[@]}"; do
    median=$(python3 -c "import json;r=json.load(open('/tmp/largefiles-hyperfine.json'))['results'][$i];print('%.3f'%r['median'])")
    rss_kb=$(/usr/bin/time -v sh -c "${commands[$i]} > /dev/null" 2>&1 >/dev/null \
        | awk -F: '/Maximum resident set size/ {gsub(/ /,"",$2); print $2}')
    per_entry=$(python3 -c "print(round($rss_kb*1024/$entries))")
    echo "| ${names[$i]} | \`${commands[$i]}\` | $median | $(python3 -c "print(round($rss_kb/1024,1))") | $per_entry |"
done
