#!/usr/bin/env bash
# Memory of mac-manager-cli duplicates per listed file: peak RSS over two trees of sparse files of
# distinct sizes (listed, never read), the slope between them being the cost of one more file.
#
#   bench/duplicates/memory.sh [CLI] [WORK]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../../build-rel/bin/mac-manager-cli}
work=${2:-/work/benchdata/duplicates/memory}

make_tree() {  # make_tree DIR COUNT: COUNT sparse files of sizes 1..COUNT in 1000-file folders
    python3 - "$1" "$2" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(1, count + 1):
    folder = os.path.join(root, f"d{i // 1000:04d}")
    if i % 1000 == 0 or i == 1:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"file{i:07d}.dat"), "wb") as out:
        out.truncate(i)
PY
}

rss() { /usr/bin/time -f "%M" "$cli" duplicates "$1" --json 2>&1 >/dev/null | tail -1; }

rm -rf "$work"
small=50000
large=250000
make_tree "$work/small" $small
make_tree "$work/large" $large
rss "$work/small" > /dev/null  # warm the metadata
a=$(rss "$work/small")
b=$(rss "$work/large")
path="$work/large/d0000/file0000001.dat"
echo "peak RSS: $small files ${a} KB, $large files ${b} KB"
echo "per file: $(( (b - a) * 1024 / (large - small) )) bytes, of which the path itself is ${#path} characters"
rm -rf "$work"
