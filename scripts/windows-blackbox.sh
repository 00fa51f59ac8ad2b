#!/usr/bin/env bash
# The Windows packages as a user meets them, under wine on a virtual display
# (Xvfb): the installer's silent install into a fresh wine prefix, the
# installed window driven from the keyboard, the silent uninstall, the same
# for all users, and the portable zip unpacked elsewhere. Part of `make test-windows`.
#   scripts/windows-blackbox.sh SETUP.exe PORTABLE.zip
# The window is read back through the clipboard, which wine shares with X:
# the answer grid copies its answers, and an error box (on Windows) copies its
# caption and text with Ctrl+C.
set -uo pipefail
source "$(dirname "$0")/without-aslr.sh" "$0" "$@"
setup=$(realpath "$1")
zip=$(realpath "$2")
for tool in wine Xvfb xdotool xclip; do
  if ! command -v "$tool" > /dev/null; then
    echo "windows-blackbox: $tool is missing (scripts/install-deps.sh windows)" >&2
    exit 1
  fi
done

# The programs find their DLLs where they are installed, and nowhere else.
unset WINEPATH
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A display of our own; Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$scratch/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$scratch/display")
trap 'wineserver --kill 2> /dev/null; kill $xvfb 2> /dev/null; rm -rf "$scratch"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}
# The shown window of exactly this title (xdotool's own search ignores case,
# and the error box's "tavoreth" is not the window's "Tavoreth").
visible_window() {
  local window
  for window in $(xdotool search --onlyvisible --name . 2> /dev/null); do
    if [ "$(xdotool getwindowname "$window" 2> /dev/null)" = "$1" ]; then
      echo "$window"
      return
    fi
  done
}
window_shown() { [ -n "$(visible_window "$1")" ]; }
window_gone() { [ -z "$(visible_window "$1")" ]; }
# The clipboard as text with Unix line ends.
clipboard() { xclip -o -selection clipboard 2> /dev/null | tr -d '\r'; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_starts_with() { [ "$(clipboard | head -n "$(printf '%s\n' "$1" | wc -l)")" = "$1" ]; }

wine wineboot --init < /dev/null > /dev/null 2>&1
wineserver --wait
# One wine session for the whole run, holding none of our descriptors.
wineserver --persistent < /dev/null > /dev/null 2>&1
wine wineboot < /dev/null > /dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
files_of_prefix() { (cd "$drive_c" && find . -type f | sort); }
files_of_prefix > "$scratch/files-before"

user=$(id -un)
programs=$drive_c/users/$user/AppData/Local/Programs
start_menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.tavoreth.Tavoreth'

# The window's texts, as the grids and the error box copy them.
answers=$'0.872340425531915\n0.861702127659575'
error_box=$'---------------------------\ntavoreth\n---------------------------\n'"'' は浮動小数点数ではありません."

# run_sample NAME EXE: starts the program, presses 計算 on the empty grids
# (an error box), SetDefault and 計算 (the answers), and Ｃｌｏｓｅ. Focus
# starts on 計算; Tab goes 計算, the count, the constant terms, the
# coefficients, the log, SetDefault, the answers, Ｃｌｏｓｅ.
run_sample() {
  local name=$1 exe=$2
  LC_ALL=C wine "$exe" > "$scratch/$name.log" 2>&1 &
  local program=$!
  if ! wait_until 60 window_shown Tavoreth; then
    fail "$name: the window opens"
    kill "$program" 2> /dev/null
    return
  fi
  pass "$name: the window opens"
  xdotool windowfocus --sync "$(visible_window Tavoreth)"
  sleep 0.5

  xdotool key space
  if wait_until 20 window_shown tavoreth; then
    xdotool key ctrl+c
    check "$name: 計算 on empty grids shows the error box" 'wait_until 10 clipboard_starts_with "$error_box"'
    xdotool key Return
    check "$name: OK closes the error box" 'wait_until 10 window_gone tavoreth'
  else
    fail "$name: 計算 on empty grids shows the error box"
  fi

  xdotool key Tab Tab Tab Tab Tab space
  sleep 0.5
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
  sleep 1
  xdotool key Tab Tab Tab Tab Tab Tab ctrl+a ctrl+c
  check "$name: SetDefault and 計算 give the answers" 'wait_until 10 clipboard_starts_with "$answers"'

  xdotool key Tab space
  local ended=1
  for _ in $(seq 100); do
    kill -0 "$program" 2> /dev/null || { ended=0; break; }
    sleep 0.2
  done
  if [ $ended -eq 0 ]; then
    wait "$program"
    check "$name: Ｃｌｏｓｅ ends the program" "[ $? -eq 0 ]"
  else
    fail "$name: Ｃｌｏｓｅ ends the program"
    kill "$program" 2> /dev/null
  fi
}

echo "== the installer, silently, for the current user"
wine "$setup" /S < /dev/null > /dev/null 2>&1
check "setup /S exits with 0" "[ $? -eq 0 ]"
installed=$programs/Tavoreth
check "tavoreth.exe is in AppData\\Local\\Programs\\Tavoreth" '[ -f "$installed/tavoreth.exe" ]'
check "the Start menu has Tavoreth" '[ -f "$start_menu/Tavoreth.lnk" ]'
check "the installed apps list Tavoreth" \
  'wine reg query "$uninstall_key" /v UninstallString 2> /dev/null | grep -q "uninstall.exe"'

run_sample installed "$installed/tavoreth.exe"

echo "== the uninstaller, silently"
# It runs from a copy in the temporary folder, which ends after the
# uninstaller has started it; the copy is deleted at the next start of
# Windows, which wineboot --restart stands in for.
wine "$installed/uninstall.exe" /S < /dev/null > /dev/null 2>&1
check "uninstall /S exits with 0" "[ $? -eq 0 ]"
check "the program's folder is gone" 'wait_until 30 test ! -e "$installed"'
check "the Start menu entry is gone" '[ ! -e "$start_menu/Tavoreth.lnk" ]'
check "the installed apps no longer list Tavoreth" '! wine reg query "$uninstall_key" > /dev/null 2>&1'
wine wineboot --restart < /dev/null > /dev/null 2>&1
# The sample SetDefault wrote was never saved: it waits in the user's
# recovery copy, which is the user's own data, kept as the user's files are.
recovery="$drive_c/users/$user/AppData/Roaming/tavoreth/tavoreth"
check "the unsaved sample waits in the recovery copy" 'grep -q "0.7" "$recovery/recovery.tsv"'
files_of_prefix | grep -v '^\./users/[^/]*/AppData/Roaming/tavoreth/' > "$scratch/files-after"
check "no file of ours is left" 'diff "$scratch/files-before" "$scratch/files-after"'

echo "== the installer and the uninstaller for all users (wine's user is an administrator)"
everyone="$drive_c/Program Files/Tavoreth"
common_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.tavoreth.Tavoreth'
wine "$setup" /S /AllUsers < /dev/null > /dev/null 2>&1
check "setup /S /AllUsers exits with 0" "[ $? -eq 0 ]"
check "tavoreth.exe is in Program Files\\Tavoreth" '[ -f "$everyone/tavoreth.exe" ]'
check "every user's Start menu has Tavoreth" '[ -f "$common_menu/Tavoreth.lnk" ]'
check "the machine's installed apps list Tavoreth" \
  'wine reg query "$machine_key" /v InstallLocation 2> /dev/null | grep -q "Program Files"'
check "nothing went to the current user's folders" '[ ! -e "$installed" ]'
wine "$everyone/uninstall.exe" /S < /dev/null > /dev/null 2>&1
check "its uninstaller removes the folder" 'wait_until 30 test ! -e "$everyone"'
check "and the Start menu entry and the machine's entry" \
  '[ ! -e "$common_menu/Tavoreth.lnk" ] && ! wine reg query "$machine_key" > /dev/null 2>&1'

echo "== the portable zip, unpacked elsewhere"
portable="$drive_c/Portable apps"
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
portable_exe=$(find "$portable" -maxdepth 2 -name tavoreth.exe | head -1)
run_sample portable "$portable_exe"
samples=$(dirname "$0")/../tests/data/traces
LC_ALL=C wine "$(dirname "$portable_exe")/solve-trace.exe" < "$samples/sample.in" > "$scratch/sample.out" 2>&1
check "portable: solve-trace.exe writes the sample's trace" 'cmp -s "$scratch/sample.out" "$samples/sample.out"'

echo "windows-blackbox: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
