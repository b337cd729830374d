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

if [ -f "$marker" ]; then
    if [ "$(cat "$marker")" != "$user" ]; then
        echo "$0: $dir is the sample of the user $(cat "$marker"), not of $user" >&2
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
file "$lib/Mobile Documents/.Trash/doc.pages" 2200

# Xcode junk.
file "$lib/Developer/Xcode/DerivedData/MyApp-abc/Build/main.o" 150000
file "$lib/Developer/Xcode/Archives/2026-01-01/MyApp.xcarchive/Info.plist" 60000
file "$lib/Developer/CoreSimulator/Devices/UUID-1/data.img" 20000

# What is not junk and must survive a clean.
file "$home/Documents/keep.txt" 100
file "$support/Steam/steamapps/common/game.bin" 100

# Last, so that only a whole sample is recognised as one.
echo "$user" >"$marker"
echo "$environment"
