#!/usr/bin/env bash
# Draws docs/window.png from the real window after SetDefault and 計算, and
# docs/steps.png from the steps view on that calculation, on the offscreen
# platform (no display needed). Usage: scripts/screenshot.sh [BUILD_DIR]
#
# The pictures come out the same, byte for byte, on every machine with the
# packages of scripts/install-deps.sh: the program runs in an environment of
# its own (the C locale, 96 dpi, no scaling, no style or theme of the user's)
# and sees only the fonts the project installs (VL Gothic and IPA Gothic,
# VL Gothic standing for the generic families), through a fontconfig
# configuration of its own with fixed rendering settings. Qt's PNG writer
# adds no time stamp.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/window}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVORETH_BUILD_TESTS=OFF \
    -DTAVORETH_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target window-screenshot -j "$(nproc)"
mkdir -p "$root/docs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/vlgothic</dir>
  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>
  <cachedir>$scratch/fontconfig</cachedir>
  <alias binding="same"><family>sans-serif</family><prefer><family>VL Gothic</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>VL Gothic</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>VL Gothic</family></prefer></alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
CONF

env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$scratch" LC_ALL=C \
  QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_ENABLE_HIGHDPI_SCALING=0 \
  FONTCONFIG_FILE="$scratch/fonts.conf" \
  "$build/ui/window-screenshot" "$root/docs/window.png" "$root/docs/steps.png"
echo "wrote $root/docs/window.png and $root/docs/steps.png"
