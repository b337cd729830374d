#!/bin/bash
# Builds a Mac-like system tree and home with junk in every category, so the junk cleaner can be tried
# without touching your own files, and prints the environment that points a program at it:
#   sample=$(bash scripts/make-sample-home.sh /tmp/mm-sample) && env $sample build/bin/mac-manager-cli junk scan
# DIR/root stands in for "/" (MM_ROOT), DIR/home/<user> is the home folder (HOME), USER is <user>.
# Run again on the same DIR, it builds nothing and prints the same environment (a clean may have emptied
# the sample meanwhile; remove DIR for a fresh one). It fails, printing nothing, when DIR holds anything
# else, so `$(...)` is never empty on success and a failed call can stop the command that uses it.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DIR [USER]" >&2
    exit 2
fi
case "$1${2:-}" in
    *[[:space:]]*) echo "$0: DIR and USER may not contain blanks (the environment is printed as words)" >&2
                   exit 2 ;;
esac
dir=$(realpath -m "$1")
user=${2:-sample}
root=$dir/root
home=$dir/home/$user
uid=$(id -u)
marker=$dir/.mm-sample-home
environment="MM_ROOT=$root HOME=$home USER=$user"

# What the sample was made for: its user, and whether Safari's folder is in it (MM_SAMPLE_SAFARI below).
made_for="$user safari=${MM_SAMPLE_SAFARI:-0}"

if [ -f "$marker" ]; then
    if [ "$(cat "$marker")" != "$made_for" ]; then
        echo "$0: $dir is a sample made for '$(cat "$marker")', not for '$made_for'" >&2
        exit 1
    fi
    echo "$environment"
    exit 0
fi
if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    echo "$0: $dir exists, is not empty and is not a sample home" >&2
    exit 1
fi

# file PATH BYTES: a file of exactly BYTES bytes, with its folders.
file() {
    mkdir -p "$(dirname "$1")"
    head -c "$2" /dev/zero | tr '\0' 'x' >"$1"
}

lib=$home/Library
support="$lib/Application Support"

# System junk: user and system logs, system caches, diagnostic reports.
file "$lib/Logs/app.log" 1500
file "$lib/Logs/JetBrains/idea.log" 2500
file "$lib/Logs/CoreSimulator/sim.log" 1000
file "$root/System/Library/Caches/com.apple.kext.caches/cache.bin" 4000
file "$root/Library/Logs/DiagnosticReports/crash1.crash" 3000
file "$root/Library/Logs/DiagnosticReports/crash2.crash" 2000
file "$root/Library/Logs/adobegc.log" 500
file "$root/Library/Logs/install.log" 6000
file "$root/private/var/log/system.log" 7000

# Application junk: caches (one with a name that is not UTF-8), container caches, a few programs'.
file "$lib/Caches/com.example.browser/data" 250000
file "$lib/Caches/com.example.editor/cache.db" 12000
file "$lib/Caches/$(printf 'odd name \xff')" 100
file "$lib/Containers/com.example.notes/Data/Library/Caches/com.example.notes/blob" 8000
file "$support/Steam/appcache/appinfo.vdf" 30000
file "$support/MobileSync/Backup/0000-device/Manifest.db" 90000
file "$support/minecraft/latest.log" 700
file "$support/minecraft/launcher_cef_log.txt" 300
file "$support/Microsoft/Teams/logs.txt" 400

# Mail attachments.
file "$lib/Containers/com.apple.mail/Data/Library/Mail Downloads/invoice.pdf" 45000

# Trash: the home trash, a volume's trash and the cloud drive's trash.
file "$home/.Trash/old.txt" 1200
file "$home/.Trash/folder/x" 800
file "$root/Volumes/USB/.Trashes/$uid/photo.jpg" 5000
mkdir -p "$root/proc/self" "$root/Users"
cat >"$root/proc/self/mountinfo" <<MOUNTS
1 0 8:1 / / rw,relatime - ext4 /dev/sda1 rw
100 1 8:17 / /Volumes/USB rw,relatime - vfat /dev/sdz1 rw
MOUNTS
ln -s "../../home/$user" "$root/Users/$user"
# The machine's own processor and memory counters, so the monitors show live figures on the sample too.
for figures in stat meminfo vmstat; do ln -s "/proc/$figures" "$root/proc/$figures"; done
file "$lib/Mobile Documents/.Trash/doc.pages" 2200

# Xcode junk.
file "$lib/Developer/Xcode/DerivedData/MyApp-abc/Build/main.o" 150000
file "$lib/Developer/Xcode/Archives/2026-01-01/MyApp.xcarchive/Info.plist" 60000
file "$lib/Developer/CoreSimulator/Devices/UUID-1/data.img" 20000

# What is not junk and must survive a clean.
file "$home/Documents/keep.txt" 100
file "$support/Steam/steamapps/common/game.bin" 100

# ---- Browser privacy cleaner: browser bundles and profiles with each browser's own files -------------
# Real SQLite databases (made with Python's sqlite3) with the browsers' tables and a few rows, session and
# cache files in the profiles; with MM_SAMPLE_SAFARI=1 also Safari's folder (History.db, its property lists,
# local storage). Both are held back by default because the junk cleaner reads this sample too: its
# expectations count no browser folder in ~/Library/Caches, and an existing ~/Library/Safari tells it that
# Full Disk Access was granted. Nothing is printed: the line at the end is the script's answer.
for app in "Safari" "Google Chrome" "Firefox" "Opera"; do
    mkdir -p "$root/Applications/$app.app/Contents/Resources"
    cat >"$root/Applications/$app.app/Contents/Info.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleName</key><string>$app</string></dict></plist>
PLIST
done
python3 - "$home" <<'PYTHON'
import os, plistlib, sqlite3, sys

home = sys.argv[1]
lib = os.path.join(home, "Library")
chrome = os.path.join(lib, "Application Support/Google/Chrome/Default")
opera = os.path.join(lib, "Application Support/com.operasoftware.Opera")
firefox = os.path.join(lib, "Application Support/Firefox/Profiles/k3x9q2.default")
safari = os.path.join(lib, "Safari")

def database(path, script, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    db = sqlite3.connect(path)
    db.executescript(script)
    for table, values in rows:
        for row in values:
            db.execute("INSERT INTO %s VALUES (%s)" % (table, ",".join("?" * len(row))), row)
    db.commit()
    db.close()

def blob(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"x" * size)

HISTORY = """
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,
  visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,
  last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,
  from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER);
CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,
  target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,
  total_bytes INTEGER NOT NULL, state INTEGER NOT NULL);
CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL, url LONGVARCHAR NOT NULL,
  PRIMARY KEY (id, chain_index));
CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,
  term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
"""
COOKIES = """
CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, name TEXT NOT NULL,
  value TEXT NOT NULL, encrypted_value BLOB DEFAULT '', path TEXT NOT NULL, expires_utc INTEGER NOT NULL,
  is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL);
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
"""
LOGINS = """
CREATE TABLE logins(origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR,
  username_value VARCHAR, password_element VARCHAR, password_value BLOB, signon_realm VARCHAR NOT NULL);
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
"""

def chromium_history(path, pages, downloads, searches):
    t = 13350000000000000
    database(path, HISTORY, [
        ("urls", [(i, "https://www.example.com/page%d" % i, "页面 %d" % i, 2, 0, t + i, 0) for i in range(1, pages + 1)]),
        ("visits", [(i, i, t + i, 0, 805306368, 0) for i in range(1, pages + 1)]),
        ("downloads", [(i, "guid-%d" % i, "/Users/x/Downloads/f%d.zip" % i, "/Users/x/Downloads/f%d.zip" % i,
                        t, 1000, 1000, 1) for i in range(1, downloads + 1)]),
        ("downloads_url_chains", [(i, 0, "https://dl.example.com/f%d.zip" % i) for i in range(1, downloads + 1)]),
        ("keyword_search_terms", [(2, i, "查询%d" % i, "查询%d" % i) for i in range(1, searches + 1)]),
        ("meta", [("version", "53")]),
    ])

chromium_history(os.path.join(chrome, "History"), 12, 3, 4)
database(os.path.join(chrome, "Network/Cookies"), COOKIES,
         [("cookies", [(i, ".example.com", "c%d" % i, "v", b"", "/", 0, 1, 1) for i in range(1, 9)]),
          ("meta", [("version", "21")])])
database(os.path.join(chrome, "Login Data"), LOGINS,
         [("logins", [("https://mail.example.com/", "", "user", "me%d" % i, "pw", b"\x00", "https://mail.example.com/")
                      for i in range(1, 3)]), ("meta", [("version", "40")])])
blob(os.path.join(chrome, "Current Session"), 2500)
blob(os.path.join(chrome, "Sessions/Session_13350000000000000"), 1800)
blob(os.path.join(chrome, "Preferences"), 700)

chromium_history(os.path.join(opera, "History"), 7, 2, 3)
database(os.path.join(opera, "Cookies"), COOKIES, [("cookies", [(1, ".opera.com", "c", "v", b"", "/", 0, 1, 1)])])
blob(os.path.join(opera, "Current Session"), 10)
blob(os.path.join(opera, "Last Session"), 20)

database(os.path.join(firefox, "places.sqlite"), """
CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,
  visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,
  frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT);
CREATE TABLE moz_historyvisits(id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,
  visit_date INTEGER, visit_type INTEGER, session INTEGER);
CREATE TABLE moz_annos(id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,
  content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0,
  dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_keywords(id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER,
  post_data TEXT);
""", [
    ("moz_places", [(i, "https://www.mozilla.org/%d" % i, "页 %d" % i, "gro.allizom.www.", 1, 0, 0, 100,
                     1700000000000000, "g%d" % i) for i in range(1, 6)]),
    ("moz_historyvisits", [(i, 0, i, 1700000000000000, 1, 0) for i in range(1, 6)]),
    ("moz_annos", [(1, 2, 1, "file:///Users/x/Downloads/a.pdf", 0, 4, 3, 0, 0)]),
    ("moz_keywords", [(1, "wiki", 3, None)]),
])
database(os.path.join(firefox, "cookies.sqlite"), """
CREATE TABLE moz_cookies(id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT,
  value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER,
  isSecure INTEGER, isHttpOnly INTEGER);
""", [("moz_cookies", [(1, "", "c", "v", ".mozilla.org", "/", 0, 0, 0, 1, 1)])])
blob(os.path.join(firefox, "sessionstore.js"), 900)
blob(os.path.join(firefox, "startupCache/startupCache.8.little"), 3000)
blob(os.path.join(firefox, "shader-cache/cache.bin"), 1500)
blob(os.path.join(firefox, "prefs.js"), 400)

if os.environ.get("MM_SAMPLE_SAFARI") == "1":
    database(os.path.join(safari, "History.db"), """
    CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE,
      domain_expansion TEXT NULL, visit_count INTEGER NOT NULL, daily_visit_counts BLOB NOT NULL,
      weekly_visit_counts BLOB NULL, should_recompute_derived_visit_counts INTEGER NOT NULL);
    CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL
      REFERENCES history_items(id) ON DELETE CASCADE, visit_time REAL NOT NULL, title TEXT NULL,
      load_successful BOOLEAN NOT NULL DEFAULT 1, http_non_get BOOLEAN NOT NULL DEFAULT 0,
      synthesized BOOLEAN NOT NULL DEFAULT 0, redirect_source INTEGER NULL, redirect_destination INTEGER NULL,
      origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL DEFAULT 0, attributes INTEGER NOT NULL DEFAULT 0,
      score INTEGER NOT NULL DEFAULT 0);
    """, [
        ("history_items", [(i, "https://www.apple.com/%d" % i, "apple", 1, b"", None, 0) for i in range(1, 4)]),
        ("history_visits", [(i, (i % 3) + 1, 780000000.0 + i, "苹果 %d" % i, 1, 0, 0, None, None, 0, 0, 0, 0)
                            for i in range(1, 6)]),
    ])
    with open(os.path.join(safari, "Downloads.plist"), "wb") as out:
        plistlib.dump({"DownloadHistory": [{"DownloadEntryURL": "https://www.apple.com/a.dmg"},
                                           {"DownloadEntryURL": "https://www.apple.com/b.pdf"}]}, out, fmt=plistlib.FMT_BINARY)
    with open(os.path.join(safari, "RecentlyClosedTabs.plist"), "wb") as out:
        plistlib.dump({"ClosedTabOrWindowPersistentStates": []}, out, fmt=plistlib.FMT_BINARY)
    blob(os.path.join(safari, "Bookmarks.plist"), 600)
    blob(os.path.join(safari, "LocalStorage/https_www.apple.com_0.localstorage"), 2000)
    blob(os.path.join(lib, "WebKit/LocalStorage/https_www.icloud.com_0.localstorage"), 1000)
    blob(os.path.join(lib, "WebKit/LocalStorage/https_developer.apple.com_0.localstorage"), 1000)
    blob(os.path.join(lib, "Cookies/Cookies.binarycookies"), 1200)
PYTHON

# ---- Applications to uninstall (the uninstaller's sample; self-contained) --------------------------------
# Bundles with binary and with XML information dictionaries, one without any, a system application (not
# listed), applications in a subfolder, widgets, plug-ins of several kinds, and related files in the
# families the junk cleaner does not scan itself (its caches and logs are pinned by its own sample above),
# with look-alikes of other vendors: "Go" beside "Google Chrome" and "GoToMeeting", "Notes" beside
# "NotesHelper". One interpreter writes it all (a process per file would take a second).
python3 - "$root" "$home" <<'PY'
import os, plistlib, sys
root, home = sys.argv[1:3]
lib = home + "/Library"
support = lib + "/Application Support"

def file(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"x" * size)

# (path, dictionary format, name, identifier, version, executable bytes)
bundles = [
    (root + "/Applications/Go.app", "binary", "Go", "org.golang.go", "1.22", 2400000),
    (home + "/Applications/Notes.app", "xml", "Notes", "com.vendor.notes", "4.0", 800000),
    (root + "/Applications/Photo Booth.app", "binary", "Photo Booth", "com.apple.PhotoBooth", "13.1", 5000000),
    (root + "/Applications/Utilities/Disk Helper.app", "xml", "Disk Helper", "com.example.diskhelper", "2.3", 300000),
    (root + "/Applications/Utilities/Terminal Plus.app", "binary", "Terminal Plus", "com.example.terminalplus", "1.0",
     450000),
    (root + "/Applications/Bare.app", None, "Bare", None, None, 50000),
    (lib + "/Widgets/Weather.wdgt", "xml", "Weather", "com.example.widget.weather", "1.1", 20000),
    (root + "/Library/Widgets/Clock.wdgt", "binary", "Clock", "com.apple.widget.clock", "2.0", 15000),
    (lib + "/QuickLook/Markdown.qlgenerator", "xml", "Markdown", "com.example.qlmarkdown", "0.9", 60000),
    (lib + "/Spotlight/Text.mdimporter", "xml", "Text", "com.example.textimporter", "1.0", 30000),
    (root + "/Library/Internet Plug-Ins/Flash Player.plugin", "binary", "Flash Player", "com.example.flash", "32.0",
     900000),
    (root + "/Library/Input Methods/Pinyin.app", "xml", "Pinyin", "com.example.inputmethod.pinyin", "3.1", 120000),
]
for path, form, name, identifier, version, size in bundles:
    file(path + "/Contents/MacOS/" + name, size)
    if form:
        info = {"CFBundleName": name, "CFBundleExecutable": name, "CFBundleIdentifier": identifier,
                "CFBundleShortVersionString": version}
        with open(path + "/Contents/Info.plist", "wb") as f:
            plistlib.dump(info, f, fmt=plistlib.FMT_BINARY if form == "binary" else plistlib.FMT_XML)
# Under the local library: a Safari folder in the home would tell the junk cleaner that access is granted.
file(root + "/Library/Safari/Blocker.safariextz", 25000)

# Related files of Go and Notes, and the other vendors' look-alikes.
for path, size in [
    (lib + "/Preferences/org.golang.go.plist", 900),
    (root + "/Library/Preferences/org.golang.go.plist", 400),
    (root + "/Library/Caches/org.golang.go/modules.cache", 64000),
    (root + "/Library/Caches/Google/Updater/data", 15000),
    (lib + "/Saved Application State/org.golang.go.savedState/windows.plist", 3000),
    (support + "/Go/settings.json", 2000),
    (support + "/Google Chrome/Profile/History", 180000),
    (root + "/Library/Application Support/GoToMeeting/launcher.bin", 70000),
    (home + "/Downloads/Go-1.22.dmg", 1500000),
    (support + "/Growl/Tickets/Go.growlTicket", 600),
    (lib + "/Preferences/com.vendor.notes.plist", 700),
    (support + "/Notes/notes.db", 42000),
    (support + "/NotesHelper/helper.db", 9000),
]:
    file(path, size)
PY
# Last, so that only a whole sample is recognised as one.
echo "$made_for" >"$marker"
echo "$environment"
