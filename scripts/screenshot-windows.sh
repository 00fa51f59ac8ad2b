#!/usr/bin/env bash
# Draws docs/window-windows.png from the Windows program under wine, after
# SetDefault and 計算: tools/window-screenshot, cross-built, runs in a copy of
# the portable folder (the shipped DLLs, plugins and qt.conf) on Qt's windows
# platform, on a virtual display. `make screenshot-windows` builds first.
#   scripts/screenshot-windows.sh [BUILD_DIR]    (default build/windows)
set -euo pipefail
source "$(dirname "$0")/without-aslr.sh" "$0" "$@"
root=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-$root/build/windows}")
folder=$(find "$build/package" -mindepth 1 -maxdepth 1 -type d -name 'tavoreth-*-windows-x86_64' | head -1)
if [ -z "$folder" ] || [ ! -f "$build/ui/window-screenshot.exe" ]; then
  echo "screenshot-windows: build and package first (make package-windows)" >&2
  exit 1
fi

unset WINEPATH
source "$root/scripts/wine-display.sh"

cp -r "$folder" "$scratch/portable"
cp "$build/ui/window-screenshot.exe" "$scratch/portable/"
wine wineboot --init < /dev/null > /dev/null 2>&1
wineserver --wait
# The C locale, so that the numbers read as in the README.
LC_ALL=C wine "$scratch/portable/window-screenshot.exe" "Z:$scratch/window.png" < /dev/null
mkdir -p "$root/docs"
cp "$scratch/window.png" "$root/docs/window-windows.png"
echo "wrote $root/docs/window-windows.png"
