#!/usr/bin/env python3
"""Lays out a tree for timing duplicate finders: tens of thousands of files from 1 byte to a few MB,
groups of 2-4 identical copies, files of equal size but other content (some with an equal first
kilobyte), a few files over 100 MB and a few identical application bundles.

    make_tree.py ROOT [--files N] [--seed S] [--big-scale F]

The same arguments always give the same tree."""
import argparse
import os
import random
import shutil


def size_of(rng):
    pick = rng.random()
    if pick < 0.70:
        return int(2 ** rng.uniform(0, 16))           # 1 B .. 64 KB
    if pick < 0.96:
        return int(2 ** rng.uniform(16, 19))          # 64 KB .. 512 KB
    return int(2 ** rng.uniform(20, 22))              # 1 MB .. 4 MB


def content(rng, size):
    return rng.randbytes(size)


def place(rng, root, serial, folders):
    folder = os.path.join(root, rng.choice(folders))
    os.makedirs(folder, exist_ok=True)
    ext = rng.choice(["txt", "pdf", "jpg", "png", "mp3", "mp4", "zip", "bin", "docx", "mov"])
    return os.path.join(folder, f"file{serial:06d}.{ext}")


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def write_big(path, size, seed):
    # Large files are written in blocks so memory stays small.
    block_rng = random.Random(seed)
    block = block_rng.randbytes(1 << 20)
    with open(path, "wb") as out:
        left = size
        index = 0
        while left > 0:
            piece = block if index % 7 else block_rng.randbytes(1 << 20)
            out.write(piece[: min(left, len(piece))])
            left -= len(piece)
            index += 1


def make_bundle(path, rng_seed, files):
    rng = random.Random(rng_seed)
    for i in range(files):
        sub = os.path.join(path, "Contents", "Resources" if i % 3 else "MacOS", f"d{i % 5}")
        os.makedirs(sub, exist_ok=True)
        write(os.path.join(sub, f"res{i:03d}.dat"), rng.randbytes(int(2 ** rng.uniform(4, 15))))
    write(os.path.join(path, "Contents", "Info.plist"), b"<plist>" + str(rng_seed).encode() + b"</plist>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--files", type=int, default=40000)
    parser.add_argument("--seed", type=int, default=4)
    parser.add_argument("--big-scale", type=float, default=1.0, help="scale of the four files over 100 MB")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if os.path.exists(args.root):
        shutil.rmtree(args.root)
    folders = [f"d{a:02d}/s{b:02d}" for a in range(40) for b in range(25)] + [f"flat{a}" for a in range(8)]
    serial = 0
    while serial < args.files:
        kind = rng.random()
        size = size_of(rng)
        data = content(rng, size)
        if kind < 0.25:
            copies = rng.randint(2, 4)                 # a group of identical copies
            for _ in range(copies):
                write(place(rng, args.root, serial, folders), data)
                serial += 1
        elif kind < 0.35:
            # Same size, other content; half of them share the first kilobyte.
            write(place(rng, args.root, serial, folders), data)
            serial += 1
            other = bytearray(content(rng, size))
            if size > 1024 and rng.random() < 0.5:
                other[:1024] = data[:1024]
            write(place(rng, args.root, serial, folders), bytes(other))
            serial += 1
        else:
            write(place(rng, args.root, serial, folders), data)
            serial += 1
    big = os.path.join(args.root, "big")
    os.makedirs(big, exist_ok=True)
    video, disk = int(args.big_scale * (150 << 20)), int(args.big_scale * (120 << 20))
    write_big(os.path.join(big, "video-a.mov"), video, 1)
    write_big(os.path.join(big, "video-a-copy.mov"), video, 1)
    write_big(os.path.join(big, "disk-b.img"), disk, 2)
    write_big(os.path.join(big, "disk-c.img"), disk, 3)      # same size as b, other content
    apps = os.path.join(args.root, "Applications")
    for copy in range(3):
        make_bundle(os.path.join(apps, f"Editor{copy}.app"), 11, 150)
    make_bundle(os.path.join(apps, "Viewer.app"), 12, 120)


if __name__ == "__main__":
    main()
