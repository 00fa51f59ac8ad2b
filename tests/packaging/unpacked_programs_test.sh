#!/usr/bin/env bash
# The programs as a package delivers them: unpacked with dpkg-deb -x, they are
# executables for the package's architecture, solve-trace solves the sample,
# and the window, on a display of its own (Xvfb), shows the sample's answers
# after a click on SetDefault and one on 計算; the answers are read back
# through the clipboard, as a user would copy them out of the answer grid.
# Needs Xvfb, xdotool and xclip. A package for another architecture runs
# through the emulator given.
# Usage: unpacked_programs_test.sh DEB TRACES_DIR [EMULATOR ...]
set -euo pipefail
deb="$(realpath "$1")"
traces="$(realpath "$2")"
shift 2
emulator=("$@")
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
server=
program=
cleanup() {
  [ -z "$program" ] || kill "$program" 2> /dev/null || true
  [ -z "$server" ] || kill "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "unpacked_programs_test: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin"

architecture="$(dpkg-deb -f "$deb" Architecture)"
case $architecture in
  amd64) machine="Advanced Micro Devices X86-64" ;;
  arm64) machine=AArch64 ;;
  *) fail "no ELF machine known for $architecture" ;;
esac
for program_file in "$bin/tavoreth" "$bin/solve-trace"; do
  actual="$(readelf -h "$program_file" | sed -n 's/^ *Machine: *//p')"
  [ "$actual" = "$machine" ] || fail "$(basename "$program_file") is for $actual, not $machine"
done

LC_ALL=C "${emulator[@]}" "$bin/solve-trace" < "$traces/sample.in" > "$work/sample.out" ||
  fail "the unpacked solve-trace failed"
diff -u "$traces/sample.out" "$work/sample.out" || fail "the unpacked solve-trace's trace"
echo "unpacked_programs_test: solve-trace solves the sample"

# A display number that no other server holds: Xvfb takes the first free one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

LC_ALL=C QT_QPA_PLATFORM=xcb "${emulator[@]}" "$bin/tavoreth" > "$work/tavoreth.log" 2>&1 &
program=$!
# Under an emulator the window takes seconds to appear.
window="$(timeout 120 xdotool search --sync --onlyvisible --name '^Tavoreth$' | head -1)" ||
  { cat "$work/tavoreth.log" >&2; fail "the window did not appear"; }

# click_centre NAME: a click on the middle of the form's control NAME, where
# the form description places it (no window manager moves the window here),
# below the menu bar: the controls move down by its height, about 20 px (a
# bar of 8 to 32 px still puts the click on a button of 25 px).
menu_bar=20
click_centre() {
  local geometry
  geometry="$(awk -v name="$1" -v below="$menu_bar" '
    $0 ~ "name=\"" name "\"" { found = 1 }
    found && /<x>/ { gsub(/[^0-9]/, ""); x = $0 }
    found && /<y>/ { gsub(/[^0-9]/, ""); y = $0 }
    found && /<width>/ { gsub(/[^0-9]/, ""); w = $0 }
    found && /<height>/ { gsub(/[^0-9]/, ""); print x + int(w / 2), below + y + int($0 / 2); exit }
  ' "$here/../../ui/Unit1.ui")"
  [ -n "$geometry" ] || fail "no control $1 in the form"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $geometry click 1
}

click_centre SetDefault
click_centre Button1
# Select the whole answer grid and copy it until the calculation has written
# the answers: the emulated program needs a while for each event. The copy
# is a column, one line per row, with the empty rows as empty lines.
click_centre StringGrid3
expected="$(printf '0.872340425531915\n0.861702127659575')"
copied=
for _ in $(seq 60); do
  xdotool key ctrl+a ctrl+c
  sleep 1
  copied="$(timeout 5 xclip -o -selection clipboard 2> /dev/null | tr -d '\r' | grep -v '^$' || true)"
  [ "$copied" = "$expected" ] && break
done
[ "$copied" = "$expected" ] ||
  { cat "$work/tavoreth.log" >&2; fail "the answer grid holds '$copied', expected '$expected'"; }
echo "unpacked_programs_test: the window shows the sample's answers"
