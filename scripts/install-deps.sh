#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the screenshots and the benchmarks need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev qt6-translations-l10n
  libplist-dev libsqlite3-dev libisal-dev libcurl4-openssl-dev libpulse-dev pulseaudio
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  fonts-wqy-zenhei xvfb xauth imagemagick
  pkexec polkitd util-linux procps psmisc python3 sudo locales
  dosfstools exfatprogs e2fsprogs
  libsystemd-dev dbus-daemon libglib2.0-bin gsettings-desktop-schemas
)
if [ "${MM_WITH_PEERS:-0}" = 1 ]; then
  # The tools bench/perf_table.py compares against, hyperfine that times them and GNU time for peak memory.
  packages+=(fdupes jdupes rmlint ncdu gdu hyperfine time)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
