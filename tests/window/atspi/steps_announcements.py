#!/usr/bin/python3
"""The steps view on a real accessibility bus, as a screen reader meets it.

Run by scripts/check-steps-atspi.sh (it starts Xvfb, a session bus, the
accessibility bus and the program). Presses SetDefault and 計算 through their
accessible actions, opens the view with Ctrl+T, moves with → and End, and
checks that the view is a frame and that each move shows an alert whose
name carries the step with the exact side's verdict. Exits 1 on a failure.
"""

import subprocess
import sys
import threading
import time

import pyatspi

alerts = []
failures = []


def note(event):
    if not event.type.startswith("object:state-changed:showing"):
        return
    try:
        if event.source.getRoleName() == "alert" and event.detail1 == 1:
            alerts.append(event.source.name or "")
    except Exception:  # an object gone meanwhile
        pass


def find(node, wanted, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if wanted(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), wanted, depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None


def wait_for(condition, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and "tavoreth" in (app.name or "").lower():
            return app
    return None


def press(app, name):
    button = find(app, lambda n: n.getRoleName() == "push button" and n.name == name)
    if not button:
        failures.append("no button " + name)
        return
    button.queryAction().doAction(0)


def key(window_name, keys):
    """Presses `keys` in the window of that title (found by its name as
    xdotool reads it: its search does not match every Japanese title)."""
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                             capture_output=True, text=True).stdout.split()
    for window in windows:
        title = subprocess.run(["xdotool", "getwindowname", window],
                               capture_output=True, text=True).stdout.strip()
        if title == window_name:
            subprocess.run(["xdotool", "windowfocus", "--sync", window])
            break
    else:
        failures.append("no window " + window_name)
    subprocess.run(["xdotool", "key", keys])


def expect_alert(after, parts):
    if not wait_for(lambda: len(alerts) > after and all(p in alerts[-1] for p in parts)):
        failures.append("no alert with %s; last: %s" % (parts, alerts[-1] if alerts else None))


def drive():
    try:
        if not wait_for(lambda: application() is not None, 20):
            failures.append("the program is not on the bus")
            return
        app = application()
        press(app, "SetDefault")
        calculate = find(app, lambda n: n.getRoleName() == "push button" and "計算" in (n.name or ""))
        calculate.queryAction().doAction(0)
        time.sleep(0.5)
        key("Tavoreth", "ctrl+t")
        if not wait_for(lambda: find(app, lambda n: n.name == "計算の手順") is not None):
            failures.append("the view did not open")
            return
        view = find(app, lambda n: n.name == "計算の手順")
        if view.getRoleName() != "frame":
            failures.append("the view's role is " + view.getRoleName())
        # The exact side's verdicts come with the moves once it has finished.
        time.sleep(2)
        seen = len(alerts)
        key("計算の手順", "Right")
        expect_alert(seen, ["手順 2 / 10", "式2 の x1: 前 −0.3", "正確には 0"])
        seen = len(alerts)
        key("計算の手順", "End")
        expect_alert(seen, ["手順 10 / 10: 答え x2", "表示された 15 桁が正確な解と一致しません"])
    finally:
        pyatspi.Registry.stop()


# Qt sends the showing changes once a listener of object events is there.
pyatspi.Registry.registerEventListener(note, "object:state-changed:showing",
                                       "object:property-change:accessible-name")
threading.Thread(target=drive, daemon=True).start()
pyatspi.Registry.start()
for failure in failures:
    print("FAIL:", failure)
print("steps view on the accessibility bus:", "failed" if failures else "passed")
sys.exit(1 if failures else 0)
