#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the table of the real program over AT-SPI: starts a single-play deal through the
accessible menu and lobby, then checks the hand's 13 cards by name and the turn's
announcement. Run by run_atspi_test.sh inside a private session bus."""
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)


def safe(fn, default=None):
    try:
        return fn()
    except GLib.Error:
        return default


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    for i in range(safe(desktop.get_child_count, 0) or 0):
        app = safe(lambda: desktop.get_child_at_index(i))
        if app is not None and safe(app.get_process_id) == pid:
            return app
    return None


def walk(obj):
    stack = [obj]
    while stack:
        o = stack.pop()
        o.clear_cache()
        yield o
        n = safe(o.get_child_count, 0) or 0
        kids = [safe(lambda i=i: o.get_child_at_index(i)) for i in range(n)]
        stack.extend(reversed([k for k in kids if k is not None]))


def find(app, role, name=None):
    for o in walk(app):
        if safe(o.get_role_name) == role and (name is None or safe(o.get_name) == name):
            return o
    return None


def wait_for(what, timeout=15.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.1)
    return None


def press(obj):
    action = obj.get_action_iface()
    return action is not None and action.do_action(0)


def main():
    proc = subprocess.Popen([sys.argv[1]])
    failures = []
    try:
        app = wait_for(lambda: app_of(proc.pid))
        if app is None:
            print("FAIL: the program did not appear on the accessibility bus")
            return 1
        new_game = wait_for(lambda: find(app, "menu item", "New Game"))
        if not new_game or not press(new_game):
            print("FAIL: no New Game to press")
            return 1
        play = wait_for(lambda: find(app, "push button", "Play Now"))
        if not play or not press(play):
            print("FAIL: no Play Now to press")
            return 1

        def full_hand():
            hand = find(app, "list", "Your hand")
            return hand if hand is not None and (safe(hand.get_child_count, 0) or 0) == 13 else None

        hand = wait_for(full_hand)
        if hand is None:
            print("FAIL: the hand never held 13 cards")
            return 1
        names = [safe(lambda i=i: hand.get_child_at_index(i).get_name()) for i in range(13)]
        print("hand:", ", ".join(str(n) for n in names))
        ranks = ("Ace", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Jack", "Queen", "King")
        suits = ("clubs", "spades", "hearts", "diamonds")
        known = {f"{r} of {s}" for r in ranks for s in suits}
        for i, n in enumerate(names):
            if n not in known:
                failures.append(f"hand item {i} is named {n!r}")
            item = hand.get_child_at_index(i)
            if safe(item.get_role_name) != "list item":
                failures.append(f"hand item {i} is a {safe(item.get_role_name)}")
        if len(set(names)) != 13:
            failures.append("the hand repeats a card")

        def turn_said():
            n = find(app, "notification")
            text = safe(n.get_name, "") if n is not None else ""
            return text if text and text.startswith("Your turn") or " played " in text else None

        said = wait_for(turn_said, 30.0)
        print("announced:", said)
        if not said:
            failures.append("no turn or move was announced")
    finally:
        proc.kill()
        proc.wait()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
