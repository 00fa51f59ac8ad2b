#!/usr/bin/env bash
# Draws the installer's pages into docs/ under wine on a virtual display, as
# a person installing for the first time sees them: the licence, the choice
# of users, the folder, the finish page, and the box that asks to close a
# running Tavoreth, and the folder page in Japanese (docs/installer-*.png).
# `make screenshot-windows` runs it after packaging.
#   scripts/screenshot-installer.sh SETUP.exe
set -euo pipefail
source "$(dirname "$0")/without-aslr.sh" "$0" "$@"
root=$(realpath "$(dirname "$0")/..")
setup=$(realpath "$1")
version=$(basename "$setup" | sed -n 's/^tavoreth-\(.*\)-setup\.exe$/\1/p')
title="Tavoreth $version Setup"

source "$root/scripts/wine-display.sh"
for program in window-capture window-texts; do
  source_file=$root/scripts/window-capture.c
  [ $program = window-texts ] && source_file=$root/tests/windows/window-texts.c
  x86_64-w64-mingw32-gcc -O2 -municode -o "$scratch/$program.exe" "$source_file" -luser32 -lgdi32
done
wine wineboot --init < /dev/null > /dev/null 2>&1
wineserver --wait
wineserver --persistent < /dev/null > /dev/null 2>&1

# shows TEXT: waits until the installer's windows show TEXT.
shows() {
  for _ in $(seq 100); do
    text=$(wine "$scratch/window-texts.exe" "$title" 2> /dev/null) || true
    grep -qF -- "$1" <<< "$text" && return 0
    sleep 0.2
  done
  echo "screenshot-installer: no window shows '$1'" >&2
  exit 1
}
# capture NAME [smallest]: docs/installer-NAME.png, of the installer's pages
# or of the message box over them.
capture() {
  sleep 0.5
  wine "$scratch/window-capture.exe" "$title" "Z:${scratch//\//\\}\\$1.bmp" "${2:-}"
  python3 "$root/scripts/bmp-to-png.py" "$scratch/$1.bmp" "$root/docs/installer-$1.png"
  echo "wrote docs/installer-$1.png"
}
pages() {
  local window
  # (by the name Japanese and English pages share: xdotool does not match the
  # Japanese title)
  window=$(xdotool search --onlyvisible --name "^Tavoreth $version" | head -1)
  xdotool windowfocus --sync "$window"
  xdotool key "$@"
}

wine "$setup" < /dev/null > /dev/null 2>&1 &
setup_process=$!
shows "I &Agree"
capture licence
pages Return
shows "Only for &me"
capture users
pages Return
shows "Choose Install Location"
capture folder
pages Return
shows "Completing"
capture finish
pages alt+r Return
wait "$setup_process"

programs="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Tavoreth"
LC_ALL=C wine "$programs/tavoreth.exe" > /dev/null 2>&1 &
program=$!
sleep 5
wine "$setup" < /dev/null > /dev/null 2>&1 &
setup_process=$!
shows "I &Agree"
pages Return
shows "Choose Install Location"
pages Return
shows "Tavoreth is running"
capture running smallest
kill "$program" "$setup_process" 2> /dev/null || true
wait "$program" "$setup_process" 2> /dev/null || true

# The folder page in Japanese, as a Japanese Windows shows it (wine's
# user interface follows the locale), where インストール(&I) must fit its
# button.
title="Tavoreth $version セットアップ"
LC_ALL=ja_JP.UTF-8 wine "$setup" < /dev/null > /dev/null 2>&1 &
setup_process=$!
shows "同意する"
pages Return
shows "インストール先の選択"
capture folder-ja
kill "$setup_process" 2> /dev/null || true
