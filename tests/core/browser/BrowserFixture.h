/*
 * Provides the file tree and databases on which the browser cleaner is tested. BrowserFixture
 * points a fake environment and the resource folder at a temporary tree, and its path helpers give
 * the places where each browser keeps its data. Databases are made by joining a schema with the
 * INSERT statements from rows and passing the script to database, which runs it through runSql.
 * After a clean, rowCount reads a table back through a connection of its own. A fixture must stay
 * alive as long as its paths are used, since it owns the temporary folder.
 */
#pragma once
// A Mac-like tree for the browser cleaner in a temporary folder: the root prefix, a login name, the
// item paths of the application's resource, and browser databases with the browsers' own schemas.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/Resources.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"

namespace mm::testing {

// The tables each browser keeps, as the browsers create them (the columns the cleaner never reads are
// kept short).
inline constexpr const char* kChromeHistorySchema =
    "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
    " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
    "CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
    " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER);"
    "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,"
    " target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,"
    " total_bytes INTEGER NOT NULL, state INTEGER NOT NULL);"
    "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL,"
    " url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index));"
    "CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,"
    " term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);";
// The rows are inserted by position without column names, so a change to the columns here must be
// followed in the values the tests pass. The same holds for the other schemas.
inline constexpr const char* kChromeCookiesSchema =
    "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, name TEXT NOT NULL,"
    " value TEXT NOT NULL, encrypted_value BLOB DEFAULT '', path TEXT NOT NULL, expires_utc INTEGER NOT NULL,"
    " is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL);"
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);";
inline constexpr const char* kChromeLoginSchema =
    "CREATE TABLE logins(origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR,"
    " username_value VARCHAR, password_element VARCHAR, password_value BLOB, signon_realm VARCHAR NOT NULL);"
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);";
// History is spread over several tables here, which lets a test check which are emptied and which
// keep their rows.
inline constexpr const char* kFirefoxPlacesSchema =
    "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0, last_visit_date INTEGER);"
    "CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,"
    " visit_date INTEGER, visit_type INTEGER, session INTEGER);"
    "CREATE TABLE moz_annos(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,"
    " content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0);"
    "CREATE TABLE moz_keywords(id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER,"
    " post_data TEXT);";
// SQLite does not enforce foreign keys by default, so the cascade works only on a connection that
// has switched them on.
inline constexpr const char* kSafariHistorySchema =
    "CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE,"
    " domain_expansion TEXT NULL, visit_count INTEGER NOT NULL);"
    "CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL"
    " REFERENCES history_items(id) ON DELETE CASCADE, visit_time REAL NOT NULL, title TEXT NULL,"
    " load_successful BOOLEAN NOT NULL DEFAULT 1);";

// Runs `script` on the database at `path` (created when missing); answers SQLite's error text or "".
inline std::string runSql(const std::string& path, const std::string& script) {
    // Stays null if SQLite cannot even allocate a connection; closing a null handle does nothing.
    sqlite3* db = nullptr;
    std::string error;
    // A failed open normally still yields a handle. It carries the error text and must be closed
    // like a good one.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // The text belongs to the connection, so it is copied before the close below.
        error = sqlite3_errmsg(db);
    } else {
        char* message = nullptr;
        // Fixtures need no durability; unsynced writes keep the tests quick.
        const std::string quick = "PRAGMA synchronous=OFF;" + script;
        // Execution stops at the first failing statement, and those before it stay in effect
        // unless the script opened a transaction. The message is copied because the next line
        // frees it.
        if (sqlite3_exec(db, quick.c_str(), nullptr, nullptr, &message) != SQLITE_OK) error = message;
        // On success the message is still null, which sqlite3_free accepts.
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

// The rows of `table`, or -1 when they cannot be read.
inline int rowCount(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    int rows = -1;
    // Opened read-only, so a missing database gives -1 instead of being created empty by the check
    // itself.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // A table name cannot be a bound parameter, so it is joined into the text; callers pass
        // plain names.
        const std::string sql = "select count(*) from " + table;
        // A missing table fails in prepare and a locked database can fail in step; both leave -1,
        // which differs from the 0 of an empty table.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int(stmt, 0);
        // The statement must go before the connection, because sqlite3_close refuses to close
        // while one is open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// `count` rows of `values` (with "?" standing for the row number) inserted into `table`.
inline std::string rows(const std::string& table, const std::string& values, int count) {
    // For example, the values "?, 'u?'" with count 2 give VALUES(1, 'u1') and VALUES(2, 'u2'). A
    // count of 0 gives an empty script.
    std::string script;
    for (int i = 1; i <= count; ++i) {
        std::string row = values;
        // Each question mark in the row is replaced, also inside quotes. The digits put in contain
        // none, so the search can go on from the same position.
        for (size_t at = row.find('?'); at != std::string::npos; at = row.find('?', at))
            row.replace(at, 1, std::to_string(i));
        script += "INSERT INTO " + table + " VALUES(" + row + ");";
    }
    return script;
}

class BrowserFixture {
  public:
    // The members are ready at this point, so home() can already build on the temporary folder.
    // The login name and USER agree, and both match the folder made under Users.
    BrowserFixture() {
        env_->root = temp / "root";
        env_->login = "tester";
        env_->variables["USER"] = "tester";
        env_->homeFolder = home();
        temp.folder("root/Users/tester/Library");
        platform::setResourcesFolderOverride(std::string(MM_SOURCE_DIR) + "/resources");
    }
    // The override is not held by a member, so it has to be set again here or later tests would
    // keep this fixture's value.
    ~BrowserFixture() { platform::setResourcesFolderOverride(""); }

    std::string root() const { return temp / "root"; }
    std::string home() const { return temp / "root/Users/tester"; }
    // A path below the home folder.
    std::string inHome(const std::string& relative) const { return home() + "/" + relative; }
    // Paths are relative to the profile folder Default.
    std::string chrome(const std::string& relative) const {
        return inHome("Library/Application Support/Google/Chrome/Default/" + relative);
    }
    std::string opera(const std::string& relative) const {
        return inHome("Library/Application Support/com.operasoftware.Opera/" + relative);
    }
    // Ends with a slash, unlike home(), so that a profile name can be appended directly.
    std::string firefoxProfiles() const { return inHome("Library/Application Support/Firefox/Profiles/"); }
    std::string safari(const std::string& relative) const { return inHome("Library/Safari/" + relative); }

    // A database at `path` with `script` run on it (its folders made).
    std::string database(const std::string& path, const std::string& script) const {
        // TempFolder takes relative paths, so its own path and the slash are cut off: with /tmp/a,
        // the path /tmp/a/root/x becomes root/x. The argument must therefore lie below the
        // temporary folder.
        const std::string relative = path.substr(temp.path().size() + 1);
        // Makes the parent folders and an empty file; SQLite accepts a file of zero bytes as a new
        // database.
        temp.file(relative, 0);
        const std::string error = runSql(path, script);
        // Records a failure without stopping, so the path is returned even when the script went
        // wrong.
        if (!error.empty()) ADD_FAILURE() << path << ": " << error;
        return path;
    }
    // Takes a full path as the helpers above return it, and cuts it down as database does.
    std::string file(const std::string& path, size_t size) const {
        return temp.file(path.substr(temp.path().size() + 1), size);
    }
    std::string folder(const std::string& path) const { return temp.folder(path.substr(temp.path().size() + 1)); }
    // An empty bundle at `relative` below the root (".app" folder with its Contents).
    std::string bundle(const std::string& relative) const { return temp.folder("root/" + relative + "/Contents"); }

    // Declared before the fake environment and so destroyed after it: the folder outlasts the
    // environment that refers to it.
    TempFolder temp;
    platform::FakeEnvironment& env() { return env_.get(); }

  private:
    platform::ScopedFakeEnvironment env_;
};

}  // namespace mm::testing
