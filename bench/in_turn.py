#!/usr/bin/env python3
"""Times whole commands taking turns, so a slow stretch of a shared machine lands on all of them alike:
one run of each command per round, ROUNDS rounds (one more is run first and not counted), every command
pinned to CPUS.

    bench/in_turn.py ROUNDS CPUS COMMAND... REFERENCE

Each command is one argument, split at blanks. Prints each one's median wall time, its median processor time
(user and system, which leaves out the time the machine gave to others), and both as ratios to the last
command's; "per round" is the median of the ratios taken round by round. Run it under the benchmark lock.
"""
import os
import statistics
import subprocess
import sys
import time


def run(argv):
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(argv)}: exit status {status >> 8}")
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    rounds, cpus = int(sys.argv[1]), sys.argv[2]
    commands = sys.argv[3:]
    wall = {c: [] for c in commands}
    cpu = {c: [] for c in commands}
    for round_ in range(rounds + 1):
        for command in commands:
            seconds, used = run(["taskset", "-c", cpus, *command.split()])
            if round_ > 0:
                wall[command].append(seconds)
                cpu[command].append(used)
    reference = commands[-1]
    for command in commands:
        w, c = statistics.median(wall[command]), statistics.median(cpu[command])
        per_round = statistics.median(a / b for a, b in zip(wall[command], wall[reference]))
        print(f"wall {w:7.3f} s ({w / statistics.median(wall[reference]):.3f}, per round {per_round:.3f})   "
              f"cpu {c:7.3f} s ({c / statistics.median(cpu[reference]):.3f})   {command}")


if __name__ == "__main__":
    main()
