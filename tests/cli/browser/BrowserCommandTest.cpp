/*
 * Runs the browser commands against a generated home folder and checks both their output and their
 * effect on disk. Each test gets a fresh sample, with MM_ROOT, HOME and USER pointing at it while
 * the test runs. The scan test compares the JSON with a fixed text for each browser. The cleaning
 * test takes a listing of the sample before and after each run, with databases reduced to row
 * counts, so a change outside the chosen items shows up as well.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm::testing {
namespace {

// The sample home of scripts/make-sample-home.sh, with the command's environment pointing at it.
class BrowserCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string script = std::string(MM_SOURCE_DIR) + "/scripts/make-sample-home.sh";
        // The quotes keep paths with spaces in one piece, and the variable is set for the script
        // alone. If the script fails, the assertion ends the setup and the test body is not run,
        // so no command works on a half-made sample.
        ASSERT_EQ(std::system(("MM_SAMPLE_SAFARI=1 bash '" + script + "' '" + sample_.path() + "/s' >/dev/null").c_str()), 0);
        ::setenv("MM_ROOT", (sample_ / "s/root").c_str(), 1);
        ::setenv("HOME", (sample_ / "s/home/sample").c_str(), 1);
        ::setenv("USER", "sample", 1);
    }
    void TearDown() override {
        ::unsetenv("MM_ROOT");
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("USER", user_.c_str(), 1);
    }
    std::string lib(const std::string& relative) const { return sample_ / ("s/home/sample/Library/" + relative); }

    // Every file of the sample with its size; databases with the rows of each table instead.
    std::map<std::string, std::string> listing() const {
        std::map<std::string, std::string> out;
        // Keys are paths relative to the temporary folder, such as /s/home/sample/..., so they do
        // not depend on where it lies. The map sorts them, which makes the order of the walk
        // irrelevant.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sample_ / "s")) {
            // is_regular_file follows links, so a link to a file would pass it; the second test
            // leaves such links out.
            if (!entry.is_regular_file() || entry.is_symlink()) continue;
            const std::string path = entry.path().string();
            out[path.substr(sample_.path().size())] = tables(path);
        }
        return out;
    }
    // Tries each file as a database and falls back to its size. SQLite does not read the file on
    // opening, so an ordinary file usually opens and fails only at the first query. That leaves no
    // table names, no counts, and therefore the size. A database without tables ends up the same
    // way.
    static std::string tables(const std::string& path) {
        sqlite3* db = nullptr;
        std::string rows;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // SQLite takes a plain function pointer, so the lambda captures nothing and gets the
            // string through the void pointer. It runs once for each table name.
            sqlite3_exec(
                db, "select name from sqlite_master where type='table' order by name",
                [](void* out, int, char** values, char**) {
                    *static_cast<std::string*>(out) += std::string(values[0]) + ";";
                    // Any other value would make SQLite break off the query after this row.
                    return 0;
                },
                &rows, nullptr);
        }
        std::string counted;
        size_t start = 0;
        // Each name ends with a semicolon, so the last one is found too. In "meta;urls;" the first
        // end is 4 and the next start 5, then 9 and 10, where nothing more is found.
        for (size_t end; (end = rows.find(';', start)) != std::string::npos; start = end + 1) {
            const std::string table = rows.substr(start, end - start);
            sqlite3_stmt* stmt = nullptr;
            // The double quotes make the name an identifier even if it is also an SQL keyword.
            const std::string sql = "select count(*) from \"" + table + "\"";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                counted += table + "=" + std::to_string(sqlite3_column_int(stmt, 0)) + " ";
            // Runs after a failed prepare too: the statement is then null, which SQLite accepts.
            sqlite3_finalize(stmt);
        }
        // Outside the check for a successful open, because a failed open can also leave a handle
        // to release.
        sqlite3_close(db);
        // Each count is followed by a space, the last one included, which is why the expected
        // texts end in one: "cookies=0 meta=1 ".
        if (!counted.empty()) return counted;
        return std::to_string(std::filesystem::file_size(path)) + " bytes";
    }

    TempFolder sample_;
    // Read while the fixture is constructed, before SetUp replaces the variables. The check is
    // needed because a string cannot be made from a null pointer; an unset variable is kept as
    // empty text.
    std::string home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string user_ = std::getenv("USER") ? std::getenv("USER") : "";
};

// The browsers in the order the Applications folder lists them; each one exactly.
const char* const kBrowsers[] = {
    R"({"name":"Google Chrome","isSelect":1,"items":[)"
    R"({"key":"Browsing History","title":"浏览历史","size":"12项","path":"/Users/sample/Library/Application Support/Google/Chrome/Default/History"},)"
    R"({"key":"Caches","title":"缓存","size":"0 byte","path":"/Users/sample/Library/Caches/Google/Chrome/"},)"
    R"({"key":"Cookies","title":"Cookies","size":"8项","path":"/Users/sample/Library/Application Support/Google/Chrome/Default/Network/Cookies"},)"
    R"({"key":"Downloads History","title":"下载历史","size":"3项","path":"/Users/sample/Library/Application Support/Google/Chrome/Default/History"},)"
    R"({"key":"Save Password","title":"已储存的密码","size":"2项","path":"/Users/sample/Library/Application Support/Google/Chrome/Default/Login Data"},)"
    R"({"key":"Session","title":"自动填写值","size":"4.30 KB","path":"/Users/sample/Library/Application Support/Google/Chrome/Default/"}]})",
    R"({"name":"Opera","isSelect":1,"items":[)"
    R"({"key":"Browsing History","title":"浏览历史","size":"7项","path":"/Users/sample/Library/Application Support/com.operasoftware.Opera/History"},)"
    R"({"key":"Caches","title":"缓存","size":"0 byte","path":"/Users/sample/Library/Caches/com.operasoftware.Opera/"},)"
    R"({"key":"Cookies","title":"Cookies","size":"16.38 KB","path":"/Users/sample/Library/Application Support/com.operasoftware.Opera/Cookies"},)"
    R"({"key":"Downloads History","title":"下载历史","size":"2项","path":"/Users/sample/Library/Application Support/com.operasoftware.Opera/History"},)"
    R"({"key":"Save Password","title":"已储存的密码","size":"3项","path":"/Users/sample/Library/Application Support/com.operasoftware.Opera/History"},)"
    R"({"key":"Session","title":"自动填写值","size":"30 byte","path":"/Users/sample/Library/Application Support/com.operasoftware.Opera/"}]})",
    R"({"name":"Firefox","isSelect":1,"items":[)"
    R"({"key":"Browsing History","title":"浏览历史","size":"28.67 KB","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"},)"
    R"({"key":"Caches","title":"缓存","size":"1.50 KB","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"},)"
    R"({"key":"Cookies","title":"Cookies","size":"8.19 KB","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"},)"
    R"({"key":"Downloads History","title":"下载历史","size":"28.67 KB","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"},)"
    R"({"key":"Save Password","title":"已储存的密码","size":"28.67 KB","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"},)"
    R"({"key":"Session","title":"自动填写值","size":"900 byte","path":"/Users/sample/Library/Application Support/Firefox/Profiles/"}]})",
    R"({"name":"Safari","isSelect":1,"items":[)"
    R"({"key":"Browsing History","title":"浏览历史","size":"6项","path":"/Users/sample/Library/Safari/History.db"},)"
    R"({"key":"Caches","title":"缓存","size":"0 byte","path":"/Users/sample/Library/Caches/"},)"
    R"({"key":"Cookies","title":"Cookies","size":"3项","path":"/Users/sample/Library/Cookies/Cookies.binarycookies"},)"
    R"({"key":"Downloads History","title":"下载历史","size":"2项","path":"/Users/sample/Library/Safari/Downloads.plist"}]})",
};

TEST_F(BrowserCommandTest, ScanJsonOnTheSampleHome) {
    const auto result = runCli({"browser", "scan", "--json"});
    ASSERT_EQ(result.exitStatus, 0);
    const std::string head = R"({"browsers":[)";
    ASSERT_TRUE(result.out.starts_with(head)) << result.out;
    // Both ends are checked first, because the next step cuts them off by length: the head, and
    // the three characters of this tail.
    ASSERT_TRUE(result.out.ends_with("]}\n")) << result.out;
    // The file system decides the order of the bundles; every browser is there exactly once, as written.
    std::string rest = result.out.substr(head.size(), result.out.size() - head.size() - 3);
    std::vector<std::string> found;
    for (size_t at = 0; at < rest.size();) {
        // Splits only where a new browser begins; the objects inside items start with "key" and do
        // not match. The step of one skips the comma, so the next piece starts at its brace.
        // Without a further match the piece runs to the end and the loop stops.
        const size_t next = rest.find(R"(,{"name":)", at);
        found.push_back(rest.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next == std::string::npos ? rest.size() : next + 1;
    }
    std::vector<std::string> expected(std::begin(kBrowsers), std::end(kBrowsers));
    // With both sides sorted, the comparison ignores order but still fails on a missing, extra or
    // repeated browser.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(BrowserCommandTest, CleanEmptiesExactlyTheTickedItems) {
    const auto before = listing();
    auto result = runCli({"browser", "clean", "--yes", "--browser", "Google Chrome", "--item", "Browsing History",
                          "--item", "Session"});
    EXPECT_EQ(result.exitStatus, 0);
    // The last column is zero in the unit of the item: entries for the history, bytes for the
    // session files.
    EXPECT_EQ(result.out, "Google Chrome\tBrowsing History\t0 项\nGoogle Chrome\tSession\t0 byte\n");
    auto after = listing();
    const std::string chrome = "/s/home/sample/Library/Application Support/Google/Chrome/Default/";
    // Starting from the full earlier listing means that the three changes below are the only ones
    // allowed anywhere in the sample.
    std::map<std::string, std::string> expected = before;
    expected.erase(chrome + "Current Session");
    expected.erase(chrome + "Sessions/Session_13350000000000000");
    // Only urls is emptied. The downloads share this database but are an item of their own, so
    // they keep their 3 rows, and the 12 visits stay as well.
    expected[chrome + "History"] = "downloads=3 downloads_url_chains=3 keyword_search_terms=4 meta=1 sqlite_sequence=1 urls=0 visits=12 ";
    EXPECT_EQ(after, expected);

    // Without --browser and --item the run goes beyond one browser: Chrome, Firefox and Safari
    // data all change below.
    result = runCli({"browser", "clean", "--yes"});
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    after = listing();
    const std::string library = "/s/home/sample/Library/";
    EXPECT_EQ(after[chrome + "History"], "downloads=0 downloads_url_chains=0 keyword_search_terms=4 meta=1 sqlite_sequence=1 urls=0 visits=12 ");
    EXPECT_EQ(after[chrome + "Network/Cookies"], "cookies=0 meta=1 ");
    // The visits go to 0 while the 5 rows of moz_places stay.
    EXPECT_EQ(after[library + "Application Support/Firefox/Profiles/k3x9q2.default/places.sqlite"],
              "moz_annos=0 moz_historyvisits=0 moz_keywords=0 moz_places=5 sqlite_sequence=1 ");
    EXPECT_EQ(after[library + "Safari/History.db"], "history_items=0 history_visits=0 sqlite_sequence=2 ");
    // The earlier listing dates from before both runs, so neither may have changed these files.
    // They are compared by size. A deleted file would read as empty text in the later listing and
    // fail the comparison.
    for (const char* kept : {"Safari/Bookmarks.plist", "Cookies/Cookies.binarycookies",
                             "Application Support/Firefox/Profiles/k3x9q2.default/prefs.js",
                             "Application Support/Google/Chrome/Default/Preferences"})
        EXPECT_EQ(after[library + kept], before.at(library + kept)) << kept;
    EXPECT_EQ(runCli({"browser", "clean"}).exitStatus, 2);  // not without --yes
}

}  // namespace
}  // namespace mm::testing
