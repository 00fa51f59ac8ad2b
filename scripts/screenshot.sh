#!/usr/bin/env bash
# Draws docs/window.png from the real window after SetDefault and 計算, and
# docs/steps.png from the steps view on that calculation, on the offscreen
# platform (no display needed). Usage: scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target window-screenshot -j "$(nproc)"
mkdir -p "$root/docs"
# The C locale, so the numbers read as in the README whatever the user's locale.
LC_ALL=C QT_QPA_PLATFORM=offscreen "$build/ui/window-screenshot" "$root/docs/window.png" "$root/docs/steps.png"
echo "wrote $root/docs/window.png and $root/docs/steps.png"
