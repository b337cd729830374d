// The compact file list: many files, names of every length, and the reordering that turns the listing
// into the result (records and names must stay together however they are moved or dropped).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/duplicates/ListedFiles.h"

namespace mm {
namespace {

struct Listed {
    std::string path;
    uint64_t size;
};

// Enough files to fill several record blocks, with names long enough to fill several name blocks and to
// meet their ends at every offset.
std::vector<Listed> fill(ListedFiles& files) {
    std::vector<Listed> listed;
    const uint32_t folders[] = {files.addFolder("/"), files.addFolder("/a/b"), files.addFolder("/c/")};
    for (uint32_t at = 0; at < 10000; ++at) {
        std::string name = std::to_string(at) + "-";
        name.append(1 + (at * 37) % 250, static_cast<char>('a' + at % 26));
        const uint32_t folder = folders[at % 3];
        files.add(folder, name, at * 3, at, at, at % 5 == 0);
        const std::string prefix = at % 3 == 1 ? "/a/b/" : at % 3 == 2 ? "/c/" : "/";
        listed.push_back({prefix + name, at * 3});
    }
    return listed;
}

TEST(ListedFiles, SelectKeepsEachRecordWithItsName) {
    struct Case {
        const char* what;
        size_t kept;  // of the 10000, in a shuffled order
    };
    for (const Case& c : {Case{"all, reordered", 10000}, Case{"most", 7000}, Case{"few (names compacted)", 900},
                          Case{"none", 0}}) {
        SCOPED_TRACE(c.what);
        ListedFiles files;
        const std::vector<Listed> listed = fill(files);
        ASSERT_EQ(files.size(), listed.size());
        for (size_t at = 0; at < listed.size(); ++at) {
            ASSERT_EQ(files.path(at), listed[at].path);
            ASSERT_EQ(files[at].size, listed[at].size);
        }
        std::vector<uint32_t> order(listed.size());
        for (uint32_t at = 0; at < order.size(); ++at) order[at] = at;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        order.resize(c.kept);
        files.select(order);
        ASSERT_EQ(files.size(), c.kept);
        for (size_t at = 0; at < c.kept; ++at) {
            const Listed& was = listed[order[at]];
            ASSERT_EQ(files.path(at), was.path) << at;
            EXPECT_EQ(files[at].size, was.size);
            EXPECT_EQ(files[at].throughLink, order[at] % 5 == 0);
        }
    }
}

}  // namespace
}  // namespace mm
