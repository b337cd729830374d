#pragma once
// The one place that opens a browser database: counts rows for the item measures and empties tables for
// the clean. Every statement is a fixed text; nothing from outside goes into one.
//
// A database is opened only when it already exists as a regular file at the path, never through a
// symbolic link and never created (a browser the user never used gets no files from us). Each connection
// waits a bounded time for a browser that still holds the file.
#include <chrono>
#include <optional>
#include <string>

namespace mm {

class ToGetDB {
  public:
    static ToGetDB& returnToGetDB();

    int getGoogleHistoryItems(const std::string& path) const;
    int getGoogleDownloadItems(const std::string& path) const;
    int getGooglePasswordItems(const std::string& path) const;
    int getGoogleCookiesItems(const std::string& path) const;
    int getOperaHistoryItems(const std::string& path) const;
    int getOperaDownloadItems(const std::string& path) const;
    int getOperaPasswordItems(const std::string& path) const;
    int getSafariBrowsingHistoryItems(const std::string& path) const;

    void toDeleteHistoryWith(const std::string& path) const;
    void toDeleteDownloadWith(const std::string& path) const;
    void toDeleteGoogleCookiesWith(const std::string& path) const;
    void toDeletePasswordWith(const std::string& path) const;
    void operaDeleteHistoryWith(const std::string& path) const;
    void operaDeleteDownloadWith(const std::string& path) const;
    void operaDeletePasswordWith(const std::string& path) const;
    void firefoxDeleteHistoryWith(const std::string& path) const;
    void firefoxDeleteDownloadWith(const std::string& path) const;
    void firefoxDeletePasswordWith(const std::string& path) const;
    void safariDeleteHistoryWith(const std::string& path) const;

    // The rows `countStatement` answers. 0 when the file is missing or lacks the table; nullopt when the
    // database is there but could not be read (held by another connection, not a database, damaged).
    static std::optional<int> countRows(const std::string& path, const char* countStatement,
                                        bool logOpenFailure = true);

    // How long a connection waits for a lock held by another one (3 seconds unless set).
    static void setBusyTimeout(std::chrono::milliseconds timeout);

  private:
    ToGetDB() = default;
};

}  // namespace mm
