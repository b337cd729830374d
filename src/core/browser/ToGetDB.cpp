#include "core/browser/ToGetDB.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <initializer_list>

#include "core/browser/Texts.h"
#include "core/common/Log.h"

namespace mm {

namespace {

std::atomic<int> busyTimeoutMs{3000};

// One connection, closed on every way out.
class Connection {
  public:
    // Counting opens read-write too, though it only reads: a read-only connection to a database in
    // write-ahead-log mode leaves its "-wal" and "-shm" files behind, while the last ordinary connection
    // removes them as it closes. A file we may not write to is opened read-only by SQLite itself.
    explicit Connection(const std::string& path) {
        // SQLite would block on a pipe and read a device; only a plain file is a database, and one that
        // is not a link (the folders above it may be: SQLite's own no-follow flag refuses those too).
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        const int flags = SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs.load());
        // A file from disk is not trusted: its schema may not run functions with side effects or be
        // rewritten by a statement.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(sqlite3* db, const char* text) { result_ = sqlite3_prepare_v2(db, text, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // A statement that did not prepare fails its step with the preparation's code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : result_; }
    int columnInt() const { return sqlite3_column_int(stmt_, 0); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int result_ = SQLITE_OK;
};

int count(const std::string& path, const char* statement, bool logOpenFailure = true) {
    return ToGetDB::countRows(path, statement, logOpenFailure).value_or(0);
}

void empty(const std::string& path, std::initializer_list<const char*> statements) {
    Connection db(path);
    if (!db.get()) {
        logLine(browsertexts::kOpenFailed);
        return;
    }
    bool first = true;
    for (const char* text : statements) {
        Statement statement(db.get(), text);
        // The lines carry no detail text.
        if (statement.step() != SQLITE_DONE)
            logLine(format(first ? browsertexts::kFirstDeleteFailed : browsertexts::kSecondDeleteFailed, ""));
        first = false;
    }
}

}  // namespace

ToGetDB& ToGetDB::returnToGetDB() {
    static ToGetDB shared;
    return shared;
}

std::optional<int> ToGetDB::countRows(const std::string& path, const char* countStatement, bool logOpenFailure) {
    Connection db(path);
    if (!db.get()) {
        if (logOpenFailure) logLine(browsertexts::kOpenFailed);
        return 0;
    }
    Statement statement(db.get(), countStatement);
    const int rc = statement.step();
    if (rc == SQLITE_ROW) {
        const int rows = statement.columnInt();
        logDebug(format(browsertexts::kCountLine, rows));
        return rows;
    }
    if (rc == SQLITE_DONE) return 0;
    // A plain SQL error is a table the database does not have: nothing of that kind is kept there.
    if ((rc & 0xff) == SQLITE_ERROR) return 0;
    return std::nullopt;
}

void ToGetDB::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs = static_cast<int>(timeout.count());
}

int ToGetDB::getGoogleHistoryItems(const std::string& path) const {
    return count(path, "select count(*) from urls");
}
int ToGetDB::getGoogleDownloadItems(const std::string& path) const {
    logDebug(format(browsertexts::kPathLine, path.c_str()));
    return count(path, "select count(*) from downloads");
}
int ToGetDB::getGooglePasswordItems(const std::string& path) const {
    return count(path, "select count(*) from logins");
}
int ToGetDB::getGoogleCookiesItems(const std::string& path) const {
    return count(path, "select count(*) from cookies");
}
int ToGetDB::getOperaHistoryItems(const std::string& path) const {
    return count(path, "select count(*) from urls");
}
int ToGetDB::getOperaDownloadItems(const std::string& path) const {
    return count(path, "select count(*) from downloads");
}
int ToGetDB::getOperaPasswordItems(const std::string& path) const {
    return count(path, "select count(*) from keyword_search_terms", false);
}
int ToGetDB::getSafariBrowsingHistoryItems(const std::string& path) const {
    return count(path, "select count(*) from history_visits");
}

void ToGetDB::toDeleteHistoryWith(const std::string& path) const {
    empty(path, {"delete from urls"});
}
void ToGetDB::toDeleteDownloadWith(const std::string& path) const {
    empty(path, {"delete from downloads", "delete from downloads_url_chains"});
}
void ToGetDB::toDeleteGoogleCookiesWith(const std::string& path) const {
    empty(path, {"delete from cookies"});
}
void ToGetDB::toDeletePasswordWith(const std::string& path) const {
    empty(path, {"delete from logins"});
}
void ToGetDB::operaDeleteHistoryWith(const std::string& path) const {
    empty(path, {"delete from urls", "delete from visits"});
}
void ToGetDB::operaDeleteDownloadWith(const std::string& path) const {
    empty(path, {"delete from downloads", "delete from downloads_url_chains"});
}
void ToGetDB::operaDeletePasswordWith(const std::string& path) const {
    empty(path, {"delete from keyword_search_terms"});
}
void ToGetDB::firefoxDeleteHistoryWith(const std::string& path) const {
    empty(path, {"delete from moz_historyvisits"});
}
void ToGetDB::firefoxDeleteDownloadWith(const std::string& path) const {
    empty(path, {"delete from moz_annos"});
}
void ToGetDB::firefoxDeletePasswordWith(const std::string& path) const {
    empty(path, {"delete from moz_keywords"});
}
void ToGetDB::safariDeleteHistoryWith(const std::string& path) const {
    empty(path, {"delete from history_items", "delete from history_visits"});
}

}  // namespace mm
