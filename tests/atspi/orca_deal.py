#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays a single-play deal by keys as a blind player would, with the real Orca listening:
waits to hear "Your turn", lets it be said to its end, then marks and drops the lowest card
that does, or passes. Prints each delay from the turn's announcement on the bus to Orca
beginning to say "Your turn". Run inside a session of the shared Orca harness, started with
ORCA_SPEAKS_WPM set (not run by CI):
    eval "$(orca-speaks.sh start)"; orca_deal.py APP [ARGS...]; orca-speaks.sh stop"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

from table_atspi import Heard, app_of, choose, find, hand_names, pump, table_play

WPM = float(os.environ.get("ORCA_SPEAKS_WPM", "180") or 180)


def orca_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.split("\t", 2) for line in f.read().splitlines()]


def orca_wait(path, mark, regex, timeout):
    """The index, epoch ms and text of the first speech line from mark on that matches."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        lines = orca_lines(path)
        for i in range(mark, len(lines)):
            ms, kind, text = lines[i]
            if kind == "speak" and re.search(regex, text):
                return i, int(ms), text
        pump(lambda: None, 0.02)
    return None


def say_time(text):
    return max(1, len(text.split())) * 60.0 / WPM


def keys(window, pace, *names):
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    typing = subprocess.Popen(["xdotool", "key", "--delay", str(pace), *names])
    pump(lambda: typing.poll() is not None, 60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pace", type=int, default=150, help="ms between keys")
    ap.add_argument("app", nargs="+")
    args = ap.parse_args()
    log = os.environ["ORCA_SPEECH_LOG"]
    heard = Heard()
    proc = subprocess.Popen(args.app)
    delays = []
    try:
        app = pump(lambda: app_of(proc.pid), 15)
        wid = pump(lambda: subprocess.run(["xdotool", "search", "--pid", str(proc.pid),
                                           "--name", "Press F2"], capture_output=True,
                                          text=True).stdout.split(), 10)
        if app is None or not wid:
            print("FAIL: the program did not start")
            return 1
        time.sleep(1)
        keys(wid[0], args.pace, "F2")
        if not pump(lambda: find(app, "push button", "Play Now"), 10):
            print("FAIL: F2 opened no lobby")
            return 1
        time.sleep(1)
        subprocess.run(["xdotool", "type", "--delay", str(args.pace), "Ana"], check=True)
        keys(None, args.pace, "Return")
        mark = 0
        done = 0
        while True:
            said = orca_wait(log, mark, r"Your turn|WINNER|SABILOT X 2", 90)
            if said is None:
                print("FAIL: Orca said no turn and no result")
                break
            mark, at, text = said[0] + 1, said[1], said[2]
            if "Your turn" not in text:
                break
            found = heard.after(done, lambda t: t.startswith("Your turn"))
            if found is None:
                print(f"FAIL: Orca said {text!r}, never announced")
                break
            done = found[0] + 1
            delays.append(at - heard.times[found[0]])
            print(f"turn {len(delays)}: {delays[-1]:.0f} ms, {text!r}")
            # The player listens to the turn to its end, then plays.
            turn = text[text.index("Your turn"):].rstrip(".")
            time.sleep(say_time(turn))
            _hand, cards = hand_names(app)
            cards = [c.removesuffix(", marked") for c in cards]
            slot = choose(turn, cards, table_play(app))
            if slot is None:
                keys(wid[0], args.pace, "alt+p")
            else:
                keys(wid[0], args.pace, "Home", *["Right"] * slot, "space", "Return")
            time.sleep(1)
    finally:
        proc.kill()
        proc.wait()
    print("Orca said:")
    for ms, kind, text in orca_lines(log):
        print(f"  {ms} {kind:5} {text}")
    if delays:
        print(f"turn to 'Your turn' said, ms, {len(delays)} turns: min {min(delays):.0f}, "
              f"median {statistics.median(delays):.0f}, max {max(delays):.0f}")
    return 0 if delays and max(delays) <= 2500 else 1


if __name__ == "__main__":
    sys.exit(main())
