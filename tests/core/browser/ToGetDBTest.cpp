/*
 * Runs ToGetDB against real SQLite files built in a temporary browser tree, counting rows through
 * the per-browser getters, emptying tables through the delete methods, then counting again with an
 * independent helper. Beyond the plain case it covers missing tables and files, things that are
 * not databases, links, locks held by a second connection and write-ahead logging. Failures show
 * up as zero counts and as text on stderr, which the tests capture and compare exactly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "core/browser/BrowserFixture.h"
#include "core/browser/ToGetDB.h"

namespace mm {
namespace {

using mm::testing::BrowserFixture;
using mm::testing::rowCount;
using mm::testing::rows;
using mm::testing::runSql;

const ToGetDB& db() {
    return ToGetDB::returnToGetDB();
}

class ToGetDBTest : public ::testing::Test {
  protected:
    // With no busy timeout a locked database fails at once instead of stalling the test. The
    // setting is static and outlives the fixture, so TearDown sets three seconds again.
    void SetUp() override { ToGetDB::setBusyTimeout(std::chrono::milliseconds(0)); }
    void TearDown() override { ToGetDB::setBusyTimeout(std::chrono::milliseconds(3000)); }
    BrowserFixture tree;
};

TEST_F(ToGetDBTest, CountsTheRowsOfARealHistoryAndNoneAfterEmptying) {
    const std::string history = tree.database(
        tree.chrome("History"), std::string(mm::testing::kChromeHistorySchema) +
                                    rows("urls", "?, 'https://example.com/?', 'page', 1, 0, 13300000000000000, 0", 12) +
                                    rows("visits", "?, ?, 13300000000000000, 0, 805306368, 0", 20));
    // Both getters count urls, hence 12 and not the 20 visits.
    EXPECT_EQ(db().getGoogleHistoryItems(history), 12);
    EXPECT_EQ(db().getOperaHistoryItems(history), 12);
    db().toDeleteHistoryWith(history);
    EXPECT_EQ(db().getGoogleHistoryItems(history), 0);
    // Google Chrome's history keeps its visits; Opera's empties them too.
    EXPECT_EQ(rowCount(history, "visits"), 20);
    db().operaDeleteHistoryWith(history);
    EXPECT_EQ(rowCount(history, "visits"), 0);
}

TEST_F(ToGetDBTest, AMissingSecondTableStillEmptiesTheFirstAndLogsTheSecondError) {
    // Only the downloads table is created, so the second delete statement has no table to work on.
    const std::string history =
        tree.database(tree.chrome("History"),
                      "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR);" + rows("downloads", "?, 'g?'", 4));
    EXPECT_EQ(db().getGoogleDownloadItems(history), 4);
    ::testing::internal::CaptureStderr();
    db().toDeleteDownloadWith(history);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Exactly one line is logged, which shows that the first statement succeeded and only the
    // second failed.
    EXPECT_EQ(log, "delete base error: \n");
    EXPECT_EQ(rowCount(history, "downloads"), 0);
}

TEST_F(ToGetDBTest, AMissingDatabaseCountsZeroLogsTheFailureAndIsNotCreated) {
    const std::string missing = tree.inHome("Library/Application Support/Google/Chrome/Default/History");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db().getGoogleHistoryItems(missing), 0);
    db().toDeleteHistoryWith(missing);
    // One line comes from the count and one from the delete; each opens the database for itself.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "打开数据库失败！\n打开数据库失败！\n");
    struct stat st {};
    EXPECT_NE(::lstat(missing.c_str(), &st), 0);
    // Not even the parent folders may appear as a side effect of trying to open the file.
    EXPECT_NE(::lstat(tree.inHome("Library/Application Support").c_str(), &st), 0);

    // Opera's keyword count is quiet about it.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db().getOperaPasswordItems(missing), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ToGetDBTest, WhatIsNotACountableDatabaseCountsZero) {
    struct Case {
        const char* what;
        std::string path;
        std::optional<int> rows;  // of countRows
    };
    const std::string other = tree.database(tree.chrome("Other"), "CREATE TABLE meta(key, value);");
    // 4096 bytes of x have no SQLite header, so the file opens but cannot be read as a database.
    const std::string corrupt = tree.temp.write("root/corrupt.db", std::string(4096, 'x'));
    const std::string empty = tree.file(tree.chrome("Empty"), 0);
    const std::string linked = tree.temp.link(tree.database(tree.temp / "elsewhere.db",
                                                            std::string(mm::testing::kChromeHistorySchema) +
                                                                rows("urls", "?, 'u?', '', 1, 0, 1, 0", 3)),
                                              "root/linked.db");
    ::mkfifo((tree.temp / "root/pipe.db").c_str(), 0600);
    // Only the garbage file yields nullopt from countRows; the other four yield 0. The getter
    // turns both into 0, which is why each case checks the two calls separately.
    const Case cases[] = {
        {"no such table", other, 0},
        {"not a database", corrupt, std::nullopt},
        {"an empty file", empty, 0},
        {"a link to a database", linked, 0},
        {"a pipe", tree.temp / "root/pipe.db", 0},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(db().getGoogleHistoryItems(c.path), 0) << c.what;
        EXPECT_EQ(ToGetDB::countRows(c.path, "select count(*) from urls", false), c.rows) << c.what;
        db().toDeleteHistoryWith(c.path);  // nothing to empty, nothing breaks
        ::testing::internal::GetCapturedStderr();
    }
    // The link's target keeps its 3 rows, so the delete did not reach through the link.
    EXPECT_EQ(rowCount(tree.temp / "elsewhere.db", "urls"), 3);
}

TEST_F(ToGetDBTest, ADatabaseHeldByAnotherConnectionKeepsItsRowsAndSaysSo) {
    const std::string cookies = tree.database(
        tree.chrome("Network/Cookies"),
        std::string(mm::testing::kChromeCookiesSchema) +
            rows("cookies", "?, '.example.com', 'c?', 'v', '', '/', 0, 1, 1", 7));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(cookies.c_str(), &holder), SQLITE_OK);
    // A writer holds the database (as a running browser does): readers still read, writers wait.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    db().toDeleteGoogleCookiesWith(cookies);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "delete time error: \n");
    // BEGIN IMMEDIATE reserves the right to write but still admits readers, so the count sees all
    // 7 rows that the failed delete left.
    EXPECT_EQ(ToGetDB::countRows(cookies, "select count(*) from cookies"), 7);
    // Held exclusively, it cannot be read either: no count is made up.
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A database that cannot be read gives nullopt, which callers can tell apart from a table with
    // 0 rows.
    EXPECT_EQ(ToGetDB::countRows(cookies, "select count(*) from cookies"), std::nullopt);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a commit keeps the file lock; closing the connection is what
    // releases it, so this must come before rowCount reads the file.
    sqlite3_close(holder);
    EXPECT_EQ(rowCount(cookies, "cookies"), 7);
}

TEST_F(ToGetDBTest, AWriteAheadLogDatabaseIsCountedWithoutLeavingFilesBehind) {
    // The journal mode is stored in the database file, so later connections open it in write-ahead
    // mode too.
    const std::string history =
        tree.database(tree.safari("History.db"), std::string("PRAGMA journal_mode=WAL;") +
                                                     mm::testing::kSafariHistorySchema +
                                                     rows("history_items", "?, 'u?', NULL, 1", 2) +
                                                     rows("history_visits", "?, 1, 1.0, 't', 1", 5));
    // Safari's count is of visits (5), not of items (2).
    EXPECT_EQ(db().getSafariBrowsingHistoryItems(history), 5);
    struct stat st {};
    // Reading a write-ahead database normally needs these two side files; neither may remain once
    // the count is done.
    EXPECT_NE(::lstat((history + "-wal").c_str(), &st), 0);
    EXPECT_NE(::lstat((history + "-shm").c_str(), &st), 0);
    db().safariDeleteHistoryWith(history);
    EXPECT_EQ(rowCount(history, "history_items"), 0);
    EXPECT_EQ(rowCount(history, "history_visits"), 0);
}

}  // namespace
}  // namespace mm
