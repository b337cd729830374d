#!/usr/bin/env python3
"""Times finders on one tree taking the commands in turn, so a burst of someone else's work on a shared
machine lands on all of them alike; the tree is read whole before every run (the page cache may have let
parts of it go).

    bench/duplicates/interleaved.py TREE CPUS ROUNDS NAME=PROGRAM ...

PROGRAM is a mac-manager-cli (run as `PROGRAM duplicates TREE --json`) or a command line with spaces that
takes the tree as its last argument (`"jdupes -r -Q"`). Prints each one's median, first and third quartile
of ROUNDS runs (one round more is run first and not counted). Run it under the benchmark lock.
"""
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    tree, cpus, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    programs = [arg.split("=", 1) for arg in sys.argv[4:]]
    times = {name: [] for name, _ in programs}
    for round_ in range(rounds + 1):
        for name, program in programs:
            subprocess.run(["find", tree, "-type", "f", "-exec", "cat", "{}", "+"], stdout=subprocess.DEVNULL)
            argv = program.split() + [tree] if " " in program else [program, "duplicates", tree, "--json"]
            start = time.perf_counter()
            subprocess.run(["taskset", "-c", cpus, *argv], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if round_ > 0:
                times[name].append(time.perf_counter() - start)
    for name, _ in programs:
        runs = sorted(times[name])
        print(f"{name:12s} median {statistics.median(runs) * 1000:8.1f} ms   q1 {runs[len(runs) // 4] * 1000:8.1f}"
              f"   q3 {runs[3 * len(runs) // 4] * 1000:8.1f}   ({len(runs)} runs)")


if __name__ == "__main__":
    main()
