#!/usr/bin/env bash
# Checks the steps view on a real accessibility bus (AT-SPI), as a screen
# reader meets it: on Xvfb, in a session bus of its own. Not part of `make
# test`, which needs no display: it needs xvfb, xdotool, dbus, at-spi2-core
# and python3-pyatspi. Usage: scripts/check-steps-atspi.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || "${CHECK_STEPS_ATSPI_INNER:-}" != 1 ]]; then
  exec env CHECK_STEPS_ATSPI_INNER=1 dbus-run-session -- "$0" "$@"
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LC_ALL=C.UTF-8
# The program's own settings stay apart from the user's.
export XDG_CONFIG_HOME
XDG_CONFIG_HOME="$(mktemp -d)"
sleep 1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
sleep 1
"$build/ui/tavoreth" >/dev/null 2>&1 &
program=$!
status=0
timeout 60 /usr/bin/python3 "$root/tests/window/atspi/steps_announcements.py" || status=$?
kill "$program" "$bus" "$xvfb" 2>/dev/null || true
rm -rf "$XDG_CONFIG_HOME"
exit "$status"
