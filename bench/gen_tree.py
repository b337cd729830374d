#!/usr/bin/env python3
"""Deterministic file-tree generator for the benchmarks.

Builds ROOT with about --entries entries (files and folders) in a random but seeded shape, optionally a
folder with --wide-folder files directly inside it and a --deep-chain of nested folders. Files are
sparse by default (their length is set, no data is written), so a million-entry tree costs little disk;
--write-data fills them with seeded bytes instead. Prints a JSON summary (file count, folder count,
sum of file lengths) on standard output.

    bench/gen_tree.py /tmp/tree --entries 500000 --seed 1
"""
import argparse
import json
import os
import random
import sys


def file_length(rng, max_size):
    # Most files are small, a few are large: lengths spread evenly on a log scale.
    if max_size <= 0:
        return 0
    return min(max_size, int(2 ** rng.uniform(0, max(1.0, max_size.bit_length()))) - 1)


class Tree:
    def __init__(self, root, rng, args):
        self.root = root
        self.rng = rng
        self.args = args
        self.files = 0
        self.folders = 0
        self.bytes = 0
        self.chunk = rng.randbytes(1 << 16) if args.write_data else b""

    def name(self, index, is_folder):
        prefix = b"dir" if is_folder else b"file"
        base = b"%s-%07d" % (prefix, index)
        if self.args.odd_names and index % 97 == 0:
            # Blanks, non-ASCII text and bytes that are not UTF-8 at all.
            base += self.rng.choice([b" with blank", " 文件".encode(), b"-\xff\xfe-raw"])
        return base

    def make_file(self, path, dir_fd=None):
        length = file_length(self.rng, self.args.max_file_size)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=dir_fd)
        try:
            if self.args.write_data:
                left = length
                while left > 0:
                    left -= os.write(fd, self.chunk[: min(left, len(self.chunk))])
            else:
                os.ftruncate(fd, length)
        finally:
            os.close(fd)
        self.files += 1
        self.bytes += length

    def make_folder(self, path, dir_fd=None):
        os.mkdir(path, 0o755, dir_fd=dir_fd)
        self.folders += 1

    def random_part(self, count):
        folders = [self.root]
        for index in range(count):
            # Mostly any folder (a bushy tree), sometimes a recent one (some depth).
            if self.rng.random() < 0.7:
                parent = self.rng.choice(folders)
            else:
                parent = folders[-1 - min(len(folders) - 1, int(self.rng.expovariate(0.05)))]
            is_folder = self.rng.random() < self.args.folder_ratio
            path = os.path.join(parent, self.name(index, is_folder))
            if is_folder:
                self.make_folder(path)
                folders.append(path)
            else:
                self.make_file(path)

    def wide_folder(self, count):
        folder = os.path.join(self.root, b"wide")
        self.make_folder(folder)
        for index in range(count):
            self.make_file(os.path.join(folder, b"w-%07d" % index))

    def deep_chain(self, depth):
        # Paths this deep exceed PATH_MAX, so each level is made relative to its parent's descriptor.
        self.make_folder(os.path.join(self.root, b"deep"))
        fd = os.open(os.path.join(self.root, b"deep"), os.O_RDONLY | os.O_DIRECTORY)
        try:
            for level in range(depth):
                if level % 10 == 0:
                    self.make_file(b"f", dir_fd=fd)
                self.make_folder(b"d", dir_fd=fd)
                child = os.open(b"d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                os.close(fd)
                fd = child
        finally:
            os.close(fd)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", help="folder to create (must not exist)")
    parser.add_argument("--entries", type=int, default=10000, help="files and folders in the random part")
    parser.add_argument("--wide-folder", type=int, default=0, help="files in one extra flat folder")
    parser.add_argument("--deep-chain", type=int, default=0, help="depth of one extra chain of nested folders")
    parser.add_argument("--max-file-size", type=int, default=1 << 20, help="largest file length in bytes")
    parser.add_argument("--folder-ratio", type=float, default=0.08, help="share of folders among the entries")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--odd-names", action="store_true", help="also use blanks, CJK and non-UTF-8 names")
    parser.add_argument("--write-data", action="store_true", help="write file contents instead of sparse files")
    args = parser.parse_args()

    root = os.fsencode(args.root)
    if os.path.lexists(root):
        sys.exit("gen_tree: %s already exists" % args.root)
    os.makedirs(root)
    tree = Tree(root, random.Random(args.seed), args)
    tree.random_part(args.entries)
    if args.wide_folder:
        tree.wide_folder(args.wide_folder)
    if args.deep_chain:
        tree.deep_chain(args.deep_chain)
    json.dump({"root": args.root, "files": tree.files, "folders": tree.folders, "bytes": tree.bytes}, sys.stdout)
    print()


if __name__ == "__main__":
    main()
