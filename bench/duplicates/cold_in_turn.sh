#!/bin/bash
# Cold duplicate searches taking turns, so a slow stretch of a shared disk lands on every finder alike:
# for each round, each finder in turn after the page cache is dropped (root only), pinned to cores 0-6.
#
#     bench/duplicates/cold_in_turn.sh ROUNDS TREE BEFORE_CLI AFTER_CLI
#
# Prints one line per run: round, finder, seconds.
set -euo pipefail
[ $# -eq 4 ] || { sed -n 2,6p "$0" >&2; exit 2; }
rounds=$1 tree=$2
declare -A command=(
  [after]="$4 duplicates $tree --json"
  [jdupes-Q]="jdupes -r -Q $tree"
  [before]="$3 duplicates $tree --json"
)
for round in $(seq "$rounds"); do
  for name in after jdupes-Q before; do
    sync
    echo 3 > /proc/sys/vm/drop_caches
    start=$(date +%s.%N)
    taskset -c 0-6 ${command[$name]} >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$round $name $(echo "$end - $start" | bc)"
  done
done
