// The least a walk that sums file sizes must ask of the kernel, as a yardstick for tree-size on one core:
// getdents64 in 64 KiB batches up to the batch whose last entry marks the end (ext4) or one that comes back
// empty, statx of every entry that is not a folder relative to its folder's descriptor (the mask tree-size
// asks for), openat and close per folder; depth first, one thread.
//
//     g++ -O2 -std=c++20 -o /tmp/bare_walk bench/tree/bare_walk.cpp
//     hyperfine -N 'taskset -c 0 /tmp/bare_walk TREE' 'taskset -c 0 mac-manager-cli tree-size TREE'
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

struct KernelDirent {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

char batch[64 * 1024];
unsigned long long total = 0;

void walk(int fd) {
    std::vector<std::string> folders;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, batch, sizeof batch);
        if (n <= 0) break;
        int64_t next = 0;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const KernelDirent*>(batch + at);
            at += entry->reclen;
            next = entry->off;
            if (!std::strcmp(entry->name, ".") || !std::strcmp(entry->name, "..")) continue;
            if (entry->type == DT_DIR) {
                folders.emplace_back(entry->name);
                continue;
            }
            struct statx sx {};
            if (statx(fd, entry->name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                      STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &sx) == 0)
                total += sx.stx_size;
        }
        if (next == std::numeric_limits<int64_t>::max()) break;
    }
    for (const auto& name : folders) {
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) continue;
        walk(child);
        close(child);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    walk(fd);
    std::printf("%llu\n", total);
    return 0;
}
