#!/usr/bin/env bash
# The Windows packages as a user meets them, under wine on a virtual display
# (Xvfb): the installer's silent install into a fresh wine prefix, the
# installed window driven from the keyboard, "Open with" for system files,
# upgrading and uninstalling while Tavoreth runs (silently, and through the
# pages with Retry), an uninstall that cannot remove every file, the silent
# uninstall, an installed copy found and upgraded in place or moved, the same
# for all users (from the command line and from the installer's page), and
# the portable zip unpacked elsewhere. Part of `make test-windows`.
#   scripts/windows-blackbox.sh SETUP.exe PORTABLE.zip
# The window is read back through the clipboard, which wine shares with X:
# the answer grid copies its answers, and an error box (on Windows) copies its
# caption and text with Ctrl+C. The installer's pages and message boxes are
# read by tests/windows/window-texts.c, built here.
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
source "$(dirname "$0")/wine-display.sh"
version=$(basename "$setup" | sed -n 's/^tavoreth-\(.*\)-setup\.exe$/\1/p')
window_texts=$scratch/window-texts.exe
if ! x86_64-w64-mingw32-gcc -O2 -municode -o "$window_texts" \
     "$(dirname "$0")/../tests/windows/window-texts.c" -luser32; then
  echo "windows-blackbox: cannot build tests/windows/window-texts.c" >&2
  exit 1
fi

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

# texts_of TITLE: the controls' texts of the shown windows whose title begins
# with TITLE; has_text TITLE TEXT: whether one of them holds TEXT.
texts_of() { wine "$window_texts" "$1" 2> /dev/null | tr -d '\r'; }
# (grep reads all of it: one that stops at the first match would end the
# pipe early, which pipefail counts as a failure.)
has_text() {
  local text
  text=$(texts_of "$1")
  grep -qF -- "$2" <<< "$text"
}
setup_title="Tavoreth $version Setup"

# The exact title of the installer's message boxes; its pages' title ends
# with a space.
focus_box() { xdotool windowfocus --sync "$(visible_window "$1")" 2> /dev/null; }
focus_pages() {
  local window
  window=$(xdotool search --onlyvisible --name "^$setup_title" 2> /dev/null | head -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2> /dev/null
}
# press_until TEXT KEY...: the keys on the installer's pages, again (up to
# three times) until a page shows TEXT: keys sent while wine is still giving
# the window the focus are lost.
press_until() {
  local text=$1
  shift
  for _ in 1 2 3; do
    focus_pages
    xdotool key "$@"
    wait_until 10 has_text "$setup_title" "$text" && return 0
  done
  return 1
}
# What is on the screen, for a failure's message.
show_screen() {
  local window
  for window in $(xdotool search --onlyvisible --name . 2> /dev/null); do
    echo "  shown: '$(xdotool getwindowname "$window" 2> /dev/null)'"
  done
  texts_of "Tavoreth" | head -20 | sed 's/^/  text: /'
}
# finish_setup PROCESS: Finish on the last page, without starting Tavoreth;
# then the installer's exit status, or 124 for one that did not end (and is
# ended).
finish_setup() {
  for _ in 1 2 3; do
    has_text "$setup_title" "Tavoreth $version	checked" || break
    focus_pages
    xdotool key alt+r
    sleep 0.5
  done
  for _ in 1 2 3; do
    kill -0 "$1" 2> /dev/null || break
    focus_pages
    xdotool key Return
    wait_until 10 sh -c "! kill -0 $1 2> /dev/null"
  done
  if kill -0 "$1" 2> /dev/null; then
    kill "$1" 2> /dev/null
    wait "$1" 2> /dev/null
    return 124
  fi
  wait "$1"
}

wine wineboot --init < /dev/null > /dev/null 2>&1
wineserver --wait
# One wine session for the whole run, holding none of our descriptors.
wineserver --persistent < /dev/null > /dev/null 2>&1
wine wineboot < /dev/null > /dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
files_of_prefix() { (cd "$drive_c" && find . -type f | sort); }
files_of_prefix > "$scratch/files-before"
# Which of the extensions' keys the fresh prefix has, for the user and for
# the machine: an uninstall leaves no key of these that was not there.
extension_keys() {
  local root extension
  for root in HKCU HKLM; do
    for extension in tsv csv; do
      if wine reg query "$root\\Software\\Classes\\.$extension" > /dev/null 2>&1; then
        echo "$root .$extension"
      fi
    done
  done
}
extension_keys > "$scratch/extension-keys-before"

user=$(id -un)
programs=$drive_c/users/$user/AppData/Local/Programs
start_menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.tavoreth.Tavoreth'
classes='HKCU\Software\Classes'
progid=io.github.tavoreth.Tavoreth.System
# The folder as Windows names it.
windows_path() { printf 'C:\\%s' "$(realpath -m --relative-to="$drive_c" "$1" | sed 's|/|\\|g')"; }
# uninstall_in_place FOLDER [OPTION ...]: its uninstaller, run where it is
# and waited for, with its exit status (started as usual, it runs a copy of
# itself from the temporary folder and ends at once). wine quotes an argument
# with a space, which the uninstaller's _?= must not have, so cmd starts it.
uninstall_in_place() {
  local folder
  folder=$(windows_path "$1")
  shift
  printf '@"%s\\uninstall.exe" %s _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$folder" "$*" "$folder" \
    > "$scratch/uninstall-in-place.bat"
  timeout 120 wine cmd /c "Z:${scratch//\//\\}\\uninstall-in-place.bat" < /dev/null > /dev/null 2>&1
}
# quiet_uninstall KEY: the uninstall command the list of apps records
# (QuietUninstallString under KEY), run as a deployment tool runs it: the
# command line as written, waited for, its exit status returned.
quiet_uninstall() {
  local command
  command=$(registry "$1" QuietUninstallString | sed -n 's/.*REG_SZ *//p')
  [ -n "$command" ] || return 125
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$command" > "$scratch/quiet-uninstall.bat"
  timeout 120 wine cmd /c "Z:${scratch//\//\\}\\quiet-uninstall.bat" < /dev/null > /dev/null 2>&1
}
# setup_with COMMAND-LINE: the installer started with these parameters exactly
# as written (wine would quote an argument with a space itself).
setup_with() {
  printf '@"Z:%s" %s\r\n@exit /b %%errorlevel%%\r\n' "${setup//\//\\}" "$1" \
    > "$scratch/setup-with.bat"
  timeout 120 wine cmd /c "Z:${scratch//\//\\}\\setup-with.bat" < /dev/null > /dev/null 2>&1
}
files_in() { (cd "$1" && find . | sort); }
# start_program EXE: Tavoreth running, its window shown ($program is it).
start_program() {
  LC_ALL=C wine "$1" > /dev/null 2>&1 &
  program=$!
  wait_until 60 window_shown Tavoreth
}
stop_program() {
  kill "$program" 2> /dev/null
  wait "$program" 2> /dev/null
  wait_until 20 window_gone Tavoreth
}
# registry KEY [VALUE]: a key's value (default: all of it) as reg shows it.
registry() {
  if [ $# -eq 2 ]; then
    wine reg query "$1" /v "$2" 2> /dev/null | tr -d '\r'
  else
    wine reg query "$1" /ve 2> /dev/null | tr -d '\r'
  fi
}
installed_at() { grep -qF "REG_SZ    $2" <<< "$(registry "$1" InstallLocation)"; }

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

  # After OK the focus is on the cell that failed, the first constant term:
  # past the coefficients and the log to SetDefault, then back to 計算.
  xdotool key Tab Tab Tab space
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
  'grep -q "uninstall.exe" <<< "$(registry "$uninstall_key" UninstallString)"'

echo "== Open with, for .tsv and .csv"
for extension in tsv csv; do
  check "a .$extension file can be opened with Tavoreth" \
    'wine reg query "$classes\\.$extension\\OpenWithProgids" /v "$progid" > /dev/null 2>&1'
  check "Tavoreth is not the default program of .$extension files" \
    '! grep -q "$progid" <<< "$(registry "$classes\\.$extension")"'
  check "Tavoreth is among the programs for .$extension files" \
    'wine reg query "$classes\\Applications\\tavoreth.exe\\SupportedTypes" /v ".$extension" > /dev/null 2>&1'
done
check "opening a system file starts tavoreth.exe on it" \
  'grep -qF "\"$(windows_path "$installed")\\tavoreth.exe\" \"%1\"" \
     <<< "$(registry "$classes\\$progid\\shell\\open\\command")"'

run_sample installed "$installed/tavoreth.exe"

echo "== upgrading and uninstalling while Tavoreth runs"
if start_program "$installed/tavoreth.exe"; then
  before=$(stat -c %Y "$installed/tavoreth.exe")
  timeout 120 wine "$setup" /S < /dev/null > /dev/null 2>&1
  check "setup /S stops with status 2" "[ $? -eq 2 ]"
  check "and replaced nothing" '[ "$(stat -c %Y "$installed/tavoreth.exe")" = "$before" ]'
  uninstall_in_place "$installed" /S
  check "uninstall /S stops with status 2" "[ $? -eq 2 ]"
  check "and removed nothing" '[ -f "$installed/tavoreth.exe" ] && [ -f "$installed/Qt6Core.dll" ]'
  check "the Start menu and the list of apps keep Tavoreth" \
    '[ -f "$start_menu/Tavoreth.lnk" ] && wine reg query "$uninstall_key" > /dev/null 2>&1'

  # Through the pages: the licence, the installed folder offered, Install,
  # the box that asks to close Tavoreth; closed, Retry goes on.
  wine "$setup" < /dev/null > /dev/null 2>&1 &
  setup_process=$!
  if wait_until 60 has_text "$setup_title" "I &Agree"; then
    check "the licence page shows the licence" 'has_text "$setup_title" "MIT License"'
    check "and the third-party notices" 'has_text "$setup_title" "third-party software shipped with it"'
    check "the installed folder is offered" 'press_until "$(windows_path "$installed")" Return'
    check "the installer asks to close Tavoreth" \
      'press_until "Tavoreth is running. Close every Tavoreth window, then choose Retry." Return'
    stop_program
    for _ in 1 2 3; do
      focus_box "$setup_title"
      xdotool key Return
      wait_until 60 has_text "$setup_title" "Completing" && break
    done
    check "closed, Retry installs" 'has_text "$setup_title" "Completing"'
  else
    fail "the installer shows its licence page"
    show_screen
    stop_program
  fi
  finish_setup "$setup_process"
  check "the installer ends with status 0" "[ $? -eq 0 ]"
  check "one copy, where it was" \
    '[ -f "$installed/tavoreth.exe" ] && installed_at "$uninstall_key" "$(windows_path "$installed")"'
else
  fail "Tavoreth starts"
fi

echo "== an uninstall while solve-trace.exe runs"
# solve-trace.exe waiting for its input holds its program and GMP's DLL.
mkfifo "$scratch/input"
wine "$installed/solve-trace.exe" < "$scratch/input" > /dev/null 2>&1 &
solve_trace=$!
exec 7> "$scratch/input"
sleep 2
files_in "$installed" > "$scratch/installed-files"
quiet_uninstall "$uninstall_key"
check "the list of apps' quiet uninstall stops with status 2" "[ $? -eq 2 ]"
check "before removing anything: every file stays" \
  'files_in "$installed" | diff -q - "$scratch/installed-files" > /dev/null'
check "the Start menu and the list of apps keep Tavoreth" \
  '[ -f "$start_menu/Tavoreth.lnk" ] && wine reg query "$uninstall_key" > /dev/null 2>&1'
uninstall_in_place "$installed" /S
check "so does the uninstaller run in place, as older versions asked" "[ $? -eq 2 ]"
exec 7>&-
wait "$solve_trace"

echo "== the uninstaller, silently"
# It runs from a copy in the temporary folder, which ends after the
# uninstaller has started it; the copy is deleted at the next start of
# Windows, which wineboot --restart stands in for.
# Another program's "Open with" entry stays.
wine reg add "$classes\\.tsv\\OpenWithProgids" /v Other.Editor /t REG_NONE /f > /dev/null 2>&1
quiet_uninstall "$uninstall_key"
check "the list of apps' quiet uninstall exits with 0" "[ $? -eq 0 ]"
# Waited for: done when it returns, not a moment later.
check "and has removed the program's folder when it returns" '[ ! -e "$installed" ]'
check "the Start menu entry is gone" '[ ! -e "$start_menu/Tavoreth.lnk" ]'
check "the installed apps no longer list Tavoreth" '! wine reg query "$uninstall_key" > /dev/null 2>&1'
check "Open with no longer offers Tavoreth" \
  '! wine reg query "$classes\\.tsv\\OpenWithProgids" /v "$progid" > /dev/null 2>&1 &&
   ! wine reg query "$classes\\$progid" > /dev/null 2>&1 &&
   ! wine reg query "$classes\\Applications\\tavoreth.exe" > /dev/null 2>&1'
check "and keeps another program's entry" \
  'wine reg query "$classes\\.tsv\\OpenWithProgids" /v Other.Editor > /dev/null 2>&1'
wine reg delete "$classes\\.tsv\\OpenWithProgids" /v Other.Editor /f > /dev/null 2>&1
wine reg delete "$classes\\.tsv" /f > /dev/null 2>&1
check "no .csv key is left that was not there before" \
  'extension_keys | diff - "$scratch/extension-keys-before"'
wine wineboot --restart < /dev/null > /dev/null 2>&1
# The sample SetDefault wrote was never saved: it waits in the user's
# recovery copy, which is the user's own data, kept as the user's files are.
recovery="$drive_c/users/$user/AppData/Local/tavoreth/recovery"
check "the unsaved sample waits in the recovery copy" 'cat "$recovery"/*.copy | grep -q "0.7"'
files_of_prefix | grep -v '^\./users/[^/]*/AppData/\(Roaming\|Local\)/tavoreth/' > "$scratch/files-after"
check "no file of ours is left" 'diff "$scratch/files-before" "$scratch/files-after"'

echo "== an installed copy found again"
tools="$drive_c/Tools/Tavoreth"
wine "$setup" /S /D='C:\Tools\Tavoreth' < /dev/null > /dev/null 2>&1
check "setup /S /D=C:\\Tools\\Tavoreth exits with 0" "[ $? -eq 0 ]"
wine "$setup" /S < /dev/null > /dev/null 2>&1
check "setup /S again exits with 0" "[ $? -eq 0 ]"
check "upgrades it in place" '[ -f "$tools/tavoreth.exe" ] && [ ! -e "$installed" ]'
check "its entry names that folder" 'installed_at "$uninstall_key" "C:\\Tools\\Tavoreth"'
other="$drive_c/Other/Tavoreth"
wine "$setup" /S /D='C:\Other\Tavoreth' < /dev/null > /dev/null 2>&1
check "setup /S /D= elsewhere exits with 0" "[ $? -eq 0 ]"
check "moves it: the old copy is gone" '[ -f "$other/tavoreth.exe" ] && [ ! -e "$tools" ]'
check "its entry names the new folder" 'installed_at "$uninstall_key" "C:\\Other\\Tavoreth"'
wine "$other/uninstall.exe" /S < /dev/null > /dev/null 2>&1
check "its uninstaller removes it" 'wait_until 30 test ! -e "$other"'
rmdir "$drive_c/Tools" "$drive_c/Other" 2> /dev/null

echo "== another program's file in one of the program's folders"
# As any folder of a Qt program looks: a plugin of its own beside ours.
apps="$drive_c/Apps"
wine "$setup" /S '/D=C:\Apps' < /dev/null > /dev/null 2>&1
check "setup /S /D=C:\\Apps exits with 0" "[ $? -eq 0 ]"
mkdir -p "$apps/plugins/imageformats"
echo "another program's plugin" > "$apps/plugins/imageformats/qjpeg.dll"
wine "$setup" /S < /dev/null > /dev/null 2>&1
check "upgrading over it exits with 0" "[ $? -eq 0 ] && [ -f \"$apps/tavoreth.exe\" ]"
quiet_uninstall "$uninstall_key"
check "uninstalling beside it exits with 0" "[ $? -eq 0 ]"
check "only that file is left, in its folders" \
  '[ "$(files_in "$apps")" = "$(printf ".\n./plugins\n./plugins/imageformats\n./plugins/imageformats/qjpeg.dll")" ]'
check "and the Start menu and the list of apps no longer have Tavoreth" \
  '[ ! -e "$start_menu/Tavoreth.lnk" ] && ! wine reg query "$uninstall_key" > /dev/null 2>&1'
rm -rf "$apps"

echo "== a folder with a space, quoted as PowerShell's Start-Process writes it"
spaced="$drive_c/Tools/With Space"
setup_with '/S "/D=C:\Tools\With Space"'
check 'setup /S "/D=C:\Tools\With Space" exits with 0' "[ $? -eq 0 ]"
check "and installs there" \
  '[ -f "$spaced/tavoreth.exe" ] && installed_at "$uninstall_key" "C:\\Tools\\With Space"'
setup_with '/S /D=Tools\Relative'
check "a /D= that is no full path stops with status 2" "[ $? -eq 2 ]"
check "and changes nothing" \
  '[ -f "$spaced/tavoreth.exe" ] && installed_at "$uninstall_key" "C:\\Tools\\With Space" &&
   [ -z "$(find "$drive_c" -path "*Tools/Relative*" -print -quit)" ]'
quiet_uninstall "$uninstall_key"
check "its uninstaller removes it" "[ $? -eq 0 ] && [ ! -e \"$spaced\" ]"
rmdir "$drive_c/Tools" 2> /dev/null

echo "== the installer and the uninstaller for all users (wine's user is an administrator)"
everyone="$drive_c/Program Files/Tavoreth"
common_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.tavoreth.Tavoreth'
# A copy for the current user first: an install for all users replaces it,
# so that the Start menu and the list of apps show one Tavoreth.
wine "$setup" /S < /dev/null > /dev/null 2>&1
wine "$setup" /S /AllUsers < /dev/null > /dev/null 2>&1
check "setup /S /AllUsers exits with 0" "[ $? -eq 0 ]"
check "and removes the current user's own copy" \
  '[ ! -e "$installed" ] && [ ! -e "$start_menu/Tavoreth.lnk" ] &&
   ! wine reg query "$uninstall_key" > /dev/null 2>&1'
check "tavoreth.exe is in Program Files\\Tavoreth" '[ -f "$everyone/tavoreth.exe" ]'
check "every user's Start menu has Tavoreth" '[ -f "$common_menu/Tavoreth.lnk" ]'
check "the machine's installed apps list Tavoreth" \
  'grep -q "Program Files" <<< "$(registry "$machine_key" InstallLocation)"'
check "nothing went to the current user's folders" '[ ! -e "$installed" ]'
wine "$setup" /S < /dev/null > /dev/null 2>&1
check "setup /S again exits with 0" "[ $? -eq 0 ]"
check "and upgrades the copy for all users" \
  '[ -f "$everyone/tavoreth.exe" ] && [ ! -e "$installed" ] && ! wine reg query "$uninstall_key" > /dev/null 2>&1'
quiet_uninstall "$machine_key"
check "its quiet uninstall exits with 0, the folder gone" "[ $? -eq 0 ] && [ ! -e \"$everyone\" ]"
check "and the Start menu entry and the machine's entry" \
  '[ ! -e "$common_menu/Tavoreth.lnk" ] && ! wine reg query "$machine_key" > /dev/null 2>&1'
check "and no .tsv or .csv key that was not there before" \
  'extension_keys | diff - "$scratch/extension-keys-before"'

echo "== for all users, chosen on the installer's page"
wine "$setup" < /dev/null > /dev/null 2>&1 &
setup_process=$!
if wait_until 60 has_text "$setup_title" "I &Agree"; then
  check "the page offers the current user, chosen, and everyone" \
    'press_until "Only for &me (no administrator rights needed)	checked" Return &&
     has_text "$setup_title" "For &everyone who uses this computer"'
  check "everyone: Program Files is offered" 'press_until "C:\\Program Files\\Tavoreth" alt+e Return'
  press_until "Completing" Return
else
  fail "the installer shows its licence page"
  show_screen
fi
finish_setup "$setup_process"
check "the installer ends with status 0" "[ $? -eq 0 ]"
check "Tavoreth is installed for all users" \
  '[ -f "$everyone/tavoreth.exe" ] && installed_at "$machine_key" "C:\\Program Files\\Tavoreth"'
wine "$everyone/uninstall.exe" /S < /dev/null > /dev/null 2>&1
check "its uninstaller removes it" 'wait_until 30 test ! -e "$everyone"'

echo "== the portable zip, unpacked elsewhere"
portable="$drive_c/Portable apps"
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
portable_exe=$(find "$portable" -maxdepth 2 -name tavoreth.exe | head -1)
# The installed copy's runs wrote the user's settings to the registry, as
# they should; the portable folder writes none, nor Qt's own (its file
# dialog's, under QtProject), whose dialog is opened and closed here.
wine reg delete 'HKCU\Software\tavoreth' /f > /dev/null 2>&1
wine reg delete 'HKCU\Software\QtProject' /f > /dev/null 2>&1
run_sample portable "$portable_exe"
if start_program "$portable_exe"; then
  xdotool windowfocus --sync "$(visible_window Tavoreth)"
  xdotool key ctrl+o
  sleep 3
  xdotool key Escape
  sleep 1
  xdotool windowfocus --sync "$(visible_window Tavoreth)" key alt+F4
  wait_until 20 sh -c "! kill -0 $program 2> /dev/null"
  stop_program
fi
check "portable: no registry key of the program's or Qt's" \
  '! wine reg query "HKCU\\Software\\tavoreth" > /dev/null 2>&1 &&
   ! wine reg query "HKCU\\Software\\QtProject" > /dev/null 2>&1'
check "portable: its settings are in its own folder" '[ -d "$(dirname "$portable_exe")/settings" ]'
samples=$(dirname "$0")/../tests/data/traces
LC_ALL=C wine "$(dirname "$portable_exe")/solve-trace.exe" < "$samples/sample.in" > "$scratch/sample.out" 2>&1
check "portable: solve-trace.exe writes the sample's trace" 'cmp -s "$scratch/sample.out" "$samples/sample.out"'

echo "windows-blackbox: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
