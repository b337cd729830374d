#!/usr/bin/env bash
# Installs the dependencies, builds mac-manager (in build/) and starts it on a sample Mac-like home
# (build/sample-home, made by scripts/make-sample-home.sh the first time and reused after), so nothing of
# your own is scanned or cleaned. `--own-home` starts it on your own home instead. mac-manager-cli is built too.
# Where there is no display it runs the application under a virtual display in screenshot mode instead, on
# a fresh sample: every module is shown in turn and saved as build/screenshots/module-N.png (or into
# MM_SCREENSHOT_DIR); then the application exits.
set -euo pipefail
cd "$(dirname "$0")/.."
own_home=0
case "${1:-}" in
  "") ;;
  --own-home) own_home=1 ;;
  *) echo "usage: $0 [--own-home]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target mac-manager mac-manager-cli

# The variables (MM_ROOT, HOME, USER) that point the application at a sample; the script fails, and with
# it this one, rather than answer nothing, so the application never falls back to the real home.
sample_environment() {
  local words
  words=$(bash scripts/make-sample-home.sh "$1")
  read -r -a sample_env <<<"$words"
}
sample_env=()

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if [ "$own_home" = 1 ]; then
    exec build/bin/mac-manager
  fi
  sample_environment "$PWD/build/sample-home"
  echo "Starting mac-manager on the sample home ${sample_env[1]#HOME=} (--own-home for your own)"
  exec env "${sample_env[@]}" build/bin/mac-manager
fi

shots=${MM_SCREENSHOT_DIR:-$PWD/build/screenshots}
mkdir -p "$shots"
rm -f "$shots"/module-*.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$own_home" = 1 ] || sample_environment "$work/sample"
echo "No display: taking screenshots of every module under a virtual display..."
env "${sample_env[@]}" MM_SCREENSHOT_DIR="$shots" \
  timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" build/bin/mac-manager
count=$(find "$shots" -maxdepth 1 -name 'module-*.png' | wc -l)
echo "Saved $count screenshots in $shots"
[ "$count" -eq 10 ]
