#!/usr/bin/env bash
# Our erase tool against GNU shred and a raw sequential write of the same size, on one file system.
#   bash bench/shredder/compare.sh [SIZE_MB] [FOLDER]
# Needs hyperfine (MM_WITH_PEERS=1 bash scripts/install-deps.sh) and a build in build/. Prints whole-process
# medians and MB/s per overwrite pass for the same pass counts: srm -fsvrz against shred -n 1 -z -u (a
# random pass and zeros) and srm -fEvrz against shred -n 3 -z -u (three passes and zeros).
set -euo pipefail
cd "$(dirname "$0")/../.."
size_mb=${1:-1024}
folder=${2:-$(mktemp -d -p "${TMPDIR:-/var/tmp}")}
srm=build/bin/resources/srm
[ -x "$srm" ] || { echo "build first: $srm is missing" >&2; exit 1; }
file="$folder/victim"
results="$folder/results.json"
prepare="dd if=/dev/urandom of=$file bs=1M count=$size_mb status=none conv=fsync"

hyperfine --runs 3 --export-json "$results" --prepare "$prepare" \
  -n "srm 1 pass" "$srm -fsvrz $file >/dev/null" \
  -n "shred 1 pass" "shred -n 1 -z -u $file" \
  -n "srm 3 passes" "$srm -fEvrz $file >/dev/null" \
  -n "shred 3 passes" "shred -n 3 -z -u $file" \
  -n "raw write" "dd if=/dev/zero of=$file bs=4M count=$((size_mb / 4)) status=none conv=notrunc,fdatasync"

python3 - "$results" "$size_mb" <<'PY'
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
size = float(sys.argv[2])
passes = {"srm 1 pass": 2, "shred 1 pass": 2, "srm 3 passes": 4, "shred 3 passes": 4, "raw write": 1}  # zeros included
raw = runs["raw write"]
print(f"| run | median s | MB/s per pass | × raw write per pass |")
print("|---|---|---|---|")
for name, median in runs.items():
    per_pass = median / passes[name]
    print(f"| {name} | {median:.2f} | {size / per_pass:.0f} | {per_pass / raw:.2f} |")
PY
rm -f "$file"
