#!/usr/bin/env bash
# Installs the dependencies, builds mac-manager (in build/) and starts it.
# Where there is no display it runs the application under a virtual display in screenshot mode instead:
# every module is shown in turn and saved as build/screenshots/module-N.png (or into MM_SCREENSHOT_DIR), with
# a sample Mac-like home when scripts/make-sample-home.sh is there; then the application exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target mac-manager

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/mac-manager
fi

shots=${MM_SCREENSHOT_DIR:-$PWD/build/screenshots}
mkdir -p "$shots"
rm -f "$shots"/module-*.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample_env=()
if [ -f scripts/make-sample-home.sh ]; then
  # The script prints the variables (HOME, MM_ROOT, USER) that point the application at its tree.
  read -r -a sample_env <<<"$(bash scripts/make-sample-home.sh "$work/sample" | tr '\n' ' ')"
else
  sample_env=(HOME="$work/home")
  mkdir -p "$work/home"
fi
echo "No display: taking screenshots of every module under a virtual display..."
env "${sample_env[@]}" MM_SCREENSHOT_DIR="$shots" \
  timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" build/bin/mac-manager
count=$(find "$shots" -maxdepth 1 -name 'module-*.png' | wc -l)
echo "Saved $count screenshots in $shots"
[ "$count" -eq 10 ]
