// The monitors' figures on this host, from the kernel's files (through the root prefix, so tests can
// stand in with fixture files):
// - /proc/stat: per processor user, nice, system, idle, iowait, irq, softirq, steal. The Mac's four
//   counters are user, system + irq + softirq + steal, idle + iowait, and nice.
// - /proc/meminfo and /proc/vmstat: the Mac's page counters, chosen so that the Mac's formula for used
//   memory (total - free - inactive) gives what the desktop's own monitor shows (total - available):
//   free = MemFree, inactive = MemAvailable - MemFree (memory the kernel can take back at once),
//   active = Active, wired = Unevictable + SUnreclaim + KernelStack + PageTables, page-ins and page-outs
//   = pgpgin and pgpgout (kilobytes, as pages), faults = pgfault; the rest have no counterpart (0).
// - /proc/<pid>/stat: the start time (field 22) and the parent (field 4); resident memory from statm.
#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/Environment.h"
#include "platform/HostStatistics.h"

namespace mm::platform {

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string procPath(const std::string& relative) {
    return environment().systemPath("/proc/" + relative);
}

// "Key: value kB" lines (meminfo) or "key value" lines (vmstat) as numbers.
std::map<std::string, uint64_t> readCounters(const std::string& path) {
    std::map<std::string, uint64_t> counters;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t value = 0;
        if (!(fields >> key >> value)) continue;
        if (!key.empty() && key.back() == ':') key.pop_back();
        counters[key] = value;
    }
    return counters;
}

// The fields of /proc/<pid>/stat after the command name (which may hold spaces and parentheses).
std::optional<std::vector<std::string>> statFields(pid_t pid) {
    const std::string text = readWhole(procPath(std::to_string(pid) + "/stat"));
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    std::vector<std::string> fields;  // fields[0] is the state (field 3)
    for (std::string f; rest >> f;) fields.push_back(f);
    if (fields.size() < 20) return std::nullopt;
    return fields;
}

class LinuxHostStatistics final : public HostStatistics {
  public:
    uint32_t processorCount() override {
        const auto ticks = processorTicks();
        if (ticks && !ticks->empty()) return static_cast<uint32_t>(ticks->size());
        const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<uint32_t>(online) : 0;
    }

    std::optional<std::vector<ProcessorTicks>> processorTicks() override {
        std::ifstream in(procPath("stat"));
        if (!in) return std::nullopt;
        std::vector<ProcessorTicks> all;
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
            std::istringstream fields(line);
            std::string name;
            uint64_t v[8] = {};
            fields >> name;
            for (auto& value : v) fields >> value;
            ProcessorTicks t;
            t.user = static_cast<uint32_t>(v[0]);
            t.nice = static_cast<uint32_t>(v[1]);
            t.system = static_cast<uint32_t>(v[2] + v[5] + v[6] + v[7]);
            t.idle = static_cast<uint32_t>(v[3] + v[4]);
            all.push_back(t);
        }
        if (all.empty()) return std::nullopt;
        return all;
    }

    std::optional<VmStatistics> memoryStatistics(int* error) override {
        auto info = readCounters(procPath("meminfo"));
        if (!info.count("MemTotal") || !info.count("MemFree")) {
            if (error) *error = ENOENT;
            return std::nullopt;
        }
        auto vm = readCounters(procPath("vmstat"));
        VmStatistics stats;
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        stats.pageSize = pageSize > 0 ? static_cast<uint64_t>(pageSize) : 4096;
        const uint64_t kbPerPage = stats.pageSize / 1024;
        const auto pages = [&](uint64_t kb) { return static_cast<uint32_t>(kb / kbPerPage); };
        stats.totalMemory = info["MemTotal"] * 1024;
        const uint64_t available = info.count("MemAvailable") ? info["MemAvailable"] : info["MemFree"];
        stats.pages[kVmFree] = pages(info["MemFree"]);
        stats.pages[kVmInactive] = pages(available > info["MemFree"] ? available - info["MemFree"] : 0);
        stats.pages[kVmActive] = pages(info["Active"]);
        stats.pages[kVmWired] =
            pages(info["Unevictable"] + info["SUnreclaim"] + info["KernelStack"] + info["PageTables"]);
        stats.pages[kVmPageIns] = pages(vm["pgpgin"]);
        stats.pages[kVmPageOuts] = pages(vm["pgpgout"]);
        stats.pages[kVmFaults] = static_cast<uint32_t>(vm["pgfault"]);
        return stats;
    }

    std::optional<uint64_t> processStart(pid_t pid) override {
        const auto fields = statFields(pid);
        if (!fields || (*fields)[0] == "Z" || (*fields)[0] == "X")
            return std::nullopt;  // gone, or only its exit left
        return std::strtoull((*fields)[19].c_str(), nullptr, 10);
    }

    std::vector<uint64_t> residentMemory(const std::vector<pid_t>& pids) override {
        // Each process and everything it started: one pass over the process table for the parents.
        std::multimap<pid_t, pid_t> children;
        if (DIR* proc = ::opendir(procPath("").c_str())) {
            while (const dirent* item = ::readdir(proc)) {
                const pid_t child = static_cast<pid_t>(std::atol(item->d_name));
                if (child <= 0) continue;
                if (const auto fields = statFields(child))
                    children.emplace(static_cast<pid_t>(std::atol((*fields)[1].c_str())), child);
            }
            ::closedir(proc);
        }
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        std::vector<uint64_t> sizes;
        for (pid_t pid : pids) sizes.push_back(treeMemory(pid, children, pageSize > 0 ? pageSize : 4096));
        return sizes;
    }

    static uint64_t treeMemory(pid_t pid, const std::multimap<pid_t, pid_t>& children, long pageSize) {
        uint64_t total = 0;
        std::vector<pid_t> pending{pid};
        std::set<pid_t> counted;
        while (!pending.empty()) {
            const pid_t next = pending.back();
            pending.pop_back();
            if (!counted.insert(next).second) continue;
            std::istringstream statm(readWhole(procPath(std::to_string(next) + "/statm")));
            uint64_t size = 0, resident = 0;
            if (statm >> size >> resident) total += resident * static_cast<uint64_t>(pageSize);
            const auto range = children.equal_range(next);
            for (auto it = range.first; it != range.second; ++it) pending.push_back(it->second);
        }
        return total;
    }

    bool waitUntilGone(pid_t pid, uint64_t start, std::chrono::milliseconds timeout) override {
        // A process descriptor tells the moment the process ends, with no polling of the table.
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        const auto same = [&] { return processStart(pid) == std::optional<uint64_t>(start); };
        if (fd < 0) return !same();
        const bool stillOurs = same();  // checked after the descriptor is held: it names this process
        bool gone = !stillOurs;
        if (stillOurs) {
            pollfd wait{fd, POLLIN, 0};
            gone = ::poll(&wait, 1, static_cast<int>(timeout.count())) == 1 || !same();
        }
        ::close(fd);
        return gone;
    }
};

}  // namespace

std::shared_ptr<HostStatistics> makeHostStatistics() {
    return std::make_shared<LinuxHostStatistics>();
}

}  // namespace mm::platform
