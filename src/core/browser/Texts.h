#pragma once
// Every text of the browser cleaner's engine: keys, titles, icons, formats and log lines.
namespace mm::browsertexts {

// Browser keys.
inline constexpr const char* kSafari = "Safari";
inline constexpr const char* kGoogleChrome = "Google Chrome";
inline constexpr const char* kFirefox = "Firefox";
inline constexpr const char* kOpera = "Opera";

// Item keys.
inline constexpr const char* kBrowsingHistory = "Browsing History";
inline constexpr const char* kDownloadsHistory = "Downloads History";
inline constexpr const char* kDownloadHistory = "Download History";
inline constexpr const char* kCookies = "Cookies";
inline constexpr const char* kCaches = "Caches";
inline constexpr const char* kSavePassword = "Save Password";
inline constexpr const char* kSession = "Session";
inline constexpr const char* kFormValues = "Form Values";

// The item table: key, title shown, icon.
struct ItemText {
    const char* key;
    const char* title;
    const char* icon;
};
inline constexpr ItemText kItemTexts[] = {
    {kBrowsingHistory, "浏览历史", "icon_history"},  {kDownloadsHistory, "下载历史", "icon_download"},
    {kDownloadHistory, "下载历史", "icon_download"}, {kCookies, "Cookies", "icon_cookies"},
    {kCaches, "缓存", "icon_caches"},                {kSavePassword, "已储存的密码", "icon_password"},
    {kSession, "自动填写值", "icon_autofill"},       {kFormValues, "表单", "icon_tabform"},
};

// The resource with the item paths of each browser.
inline constexpr const char* kResourceName = "EraserHistory";
inline constexpr const char* kResourceType = "plist";

// Measure texts.
inline constexpr const char* kCountFormat = "%d项";
inline constexpr const char* kCleanedCount = "0 项";

// Fixed Safari paths (login name in place of %s).
inline constexpr const char* kSafariFolder = "/Users/%s/Library/Safari";
inline constexpr const char* kRecentlyClosedTabs = "/Users/%s/Library/Safari/RecentlyClosedTabs.plist";
inline constexpr const char* kSafariDownloads = "/Users/%s/Library/Safari/Downloads.plist";
inline constexpr const char* kSafariLocalStorage = "/Users/%s/Library/Safari/LocalStorage/";
inline constexpr const char* kWebKitLocalStorage = "/Users/%s/Library/WebKit/LocalStorage/";
inline constexpr const char* kDownloadHistoryKey = "DownloadHistory";

// Database log lines.
inline constexpr const char* kOpenFailed = "打开数据库失败！";
inline constexpr const char* kPathLine = "path:------%s";
inline constexpr const char* kCountLine = "------%d";
inline constexpr const char* kFirstDeleteFailed = "delete time error: %s";
inline constexpr const char* kSecondDeleteFailed = "delete base error: %s";

// The running-browser message (the names text in place of %s) and how names are joined.
inline constexpr const char* kCloseBrowserMessage = "请关闭%s浏览器，重新开始！";
inline constexpr const char* kNameJoin = "%s,%s";

// The program that ends a browser.
inline constexpr const char* kKillProgram = "/bin/kill";

}  // namespace mm::browsertexts
