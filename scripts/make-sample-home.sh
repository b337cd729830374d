#!/bin/bash
# Builds a Mac-like system tree and home with junk in every category, so the junk cleaner can be tried
# without touching your own files:
#   scripts/make-sample-home.sh /tmp/sample      # prints the environment to use, then e.g.
#   env $(scripts/make-sample-home.sh /tmp/sample) build/bin/mac-manager-cli junk scan
# DIR/root stands in for "/" (MM_ROOT), DIR/home/<user> is the home folder (HOME), USER is <user>.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 DIR [USER]" >&2
    exit 2
fi
dir=$1
user=${2:-sample}
root=$dir/root
home=$dir/home/$user
uid=$(id -u)

if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    echo "$0: $dir exists and is not empty" >&2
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
file "$lib/Mobile Documents/.Trash/doc.pages" 2200

# Xcode junk.
file "$lib/Developer/Xcode/DerivedData/MyApp-abc/Build/main.o" 150000
file "$lib/Developer/Xcode/Archives/2026-01-01/MyApp.xcarchive/Info.plist" 60000
file "$lib/Developer/CoreSimulator/Devices/UUID-1/data.img" 20000

# What is not junk and must survive a clean.
file "$home/Documents/keep.txt" 100
file "$support/Steam/steamapps/common/game.bin" 100

echo "MM_ROOT=$root HOME=$home USER=$user"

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
    (root + "/Applications/Safari.app", "binary", "Safari", "com.apple.Safari", "17.0", 5000000),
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
