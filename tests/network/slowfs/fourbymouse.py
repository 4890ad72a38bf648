#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Four instances of the real program in one virtual display, on a folder that takes its time
over every operation, playing by the mouse alone: New Game, the name, Multi Players, the path
and Create in each lobby; then, on its turn, each table drops its lowest card, and passes when
that is refused. Screenshots of the whole screen are kept in the output folder.

    fourbymouse.py SABILOT OUTDIR [--seconds 600] [--delay-ms 20] [--attr-cache-s 1]

Needs root (FUSE), Xvfb, xdotool, ImageMagick and python3-fusepy.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

DISPLAY = ":57"
ENV = dict(os.environ, DISPLAY=DISPLAY)
# Where each table stands; the points below are inside the window.
ORIGINS = [(0, 0), (620, 0), (0, 540), (620, 540)]
LOWEST_CARD = (117, 419)
DROP = (264, 347)
PASS = (264, 303)


def xdo(*args):
    try:
        return subprocess.run(["xdotool", *map(str, args)], env=ENV, capture_output=True,
                              text=True, timeout=3).stdout.split()
    except subprocess.TimeoutExpired:
        return []


def green(window, x, y):
    out = subprocess.run(["import", "-window", str(window), "-crop", f"1x1+{x}+{y}", "txt:-"],
                         env=ENV, capture_output=True, text=True).stdout
    return "#008000" in out


def click(origin, point):
    xdo("mousemove", origin[0] + point[0], origin[1] + point[1])
    xdo("click", 1)


def windows(pid):
    return [int(w) for w in xdo("search", "--pid", pid, "--onlyvisible")]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("sabilot")
    p.add_argument("outdir")
    p.add_argument("--seconds", type=float, default=600)
    p.add_argument("--delay-ms", type=float, default=20)
    p.add_argument("--attr-cache-s", type=float, default=1)
    a = p.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    work = tempfile.mkdtemp()
    backing, mount = os.path.join(work, "backing"), os.path.join(work, "share")
    os.mkdir(backing)
    os.mkdir(mount)
    procs = []
    try:
        procs.append(subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x1100x24",
                                       "-nolisten", "tcp"], stderr=subprocess.DEVNULL))
        here = os.path.dirname(os.path.abspath(__file__))
        procs.append(subprocess.Popen(["/usr/bin/python3", os.path.join(here, "slowfs.py"),
                                       backing, mount, "--delay-ms", str(a.delay_ms),
                                       "--attr-cache-s", str(a.attr_cache_s)]))
        time.sleep(2)
        if subprocess.run(["mountpoint", "-q", mount]).returncode != 0:
            sys.exit("the slow folder did not mount")
        tables, pids = [], []
        for i in range(4):
            env = dict(ENV, XDG_CONFIG_HOME=os.path.join(work, f"config{i}"),
                       QT_QPA_PLATFORM="xcb")
            proc = subprocess.Popen([a.sabilot], env=env, stderr=subprocess.DEVNULL)
            procs.append(proc)
            pids.append(proc.pid)
        time.sleep(3)
        for i in range(4):
            tables.append(windows(pids[i])[0])
            xdo("windowmove", tables[i], *ORIGINS[i])
        names = ["Ann", "Bob", "Cat", "Dan"]
        for i in range(4):
            xdo("windowfocus", "--sync", tables[i])
            xdo("key", "F2")
            time.sleep(1)
            lobby = [w for w in windows(pids[i]) if w != tables[i]][0]
            at = (ORIGINS[i][0] + 100, ORIGINS[i][1] + 120)
            xdo("windowmove", lobby, *at)
            time.sleep(0.3)
            xdo("windowfocus", "--sync", lobby)
            click(at, (108, 25))
            xdo("click", "--repeat", 2, 1)
            xdo("type", "--delay", 50, names[i])
            click(at, (44, 124))  # Multi Players
            time.sleep(0.5)
            click(at, (301, 15))  # the shared path
            xdo("type", "--delay", 20, mount)
            if i == 0:
                time.sleep(0.3)
                click(at, (272, 220))  # Create
            time.sleep(1.5)
        time.sleep(4)
        subprocess.run(["import", "-window", "root", os.path.join(a.outdir, "start.png")],
                       env=ENV)
        turns, boxes, shots = [0] * 4, [0] * 4, 0
        end = time.time() + a.seconds
        next_shot = time.time() + 30

        def close_boxes(i):
            n = 0
            for box in windows(pids[i]):
                if box != tables[i]:
                    xdo("windowfocus", "--sync", box)
                    xdo("key", "Return")
                    n += 1
            boxes[i] += n
            return n

        while time.time() < end:
            for i in range(4):
                close_boxes(i)
                if green(tables[i], DROP[0], DROP[1] - 7):
                    continue  # no Drop: not this table's turn
                click(ORIGINS[i], LOWEST_CARD)
                time.sleep(0.15)
                click(ORIGINS[i], DROP)
                time.sleep(0.6)
                if close_boxes(i):
                    time.sleep(0.2)
                    click(ORIGINS[i], LOWEST_CARD)
                    time.sleep(0.15)
                    click(ORIGINS[i], PASS)
                turns[i] += 1
            if time.time() >= next_shot:
                shots += 1
                next_shot += 30
                subprocess.run(["import", "-window", "root",
                                os.path.join(a.outdir, f"play{shots:03}.png")], env=ENV)
            time.sleep(0.2)
        print("turns taken by the mouse", turns, "boxes closed", boxes)
        print("files in the folder:", " ".join(sorted(os.listdir(backing))))
    finally:
        for proc in reversed(procs[2:]):
            proc.terminate()
        time.sleep(1)
        subprocess.run(["umount", mount], stderr=subprocess.DEVNULL)
        for proc in procs[:2]:
            proc.terminate()


if __name__ == "__main__":
    main()
