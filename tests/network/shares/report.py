#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What four tables of one run went through, from their logs (see tables.sh).

    report.py RESULTS_DIR [SHARED_FOLDER_OF_THE_HOST]

Seats, agreement on moves and scores, the delay of every remote move (the time a table applied
it less the time the mover did), the false alarms of our tables, and the folder calls per second
of the host's table when its strace is there. Exits with 1 unless all four were seated,
finished, and agree on every move and the scores.
"""
import re
import statistics
import sys
from collections import defaultdict
from pathlib import Path

NAMES = ["Ann", "Bob", "Cat", "Dan"]
ALARMS = {
    "stopped answering": "has stopped answering",
    "not valid here": "not valid here",
    "overwritten": "was overwritten",
    "no longer agree": "no longer agree",
    "left aside": "it is left aside",
}


def read_log(path):
    seat, moves, events = None, defaultdict(list), []
    if not path.exists():
        return seat, moves, events
    for line in path.read_bytes().decode(errors="replace").split("\n"):
        parts = line.split(" ", 2)
        if len(parts) < 2:
            continue
        at, kind, rest = int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""
        if kind == "seat":
            seat = int(rest)
        elif kind == "move":
            deal, mover, what = rest.split(" ")
            moves[int(deal)].append((at, int(mover), what))
        else:
            events.append((at, kind, rest))
    return seat, moves, events


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p * (len(values) - 1))))]


def folder_calls(strace, folder, start, end):
    """Calls naming the shared folder between start and end (wall clock, ms)."""
    if not strace.exists() or not folder:
        return None
    count, kinds = 0, defaultdict(int)
    pattern = re.compile(r"^\d+\s+(\d+\.\d+)\s+(\w+)\((.*)$")
    for line in strace.read_text(errors="replace").splitlines():
        m = pattern.match(line)
        if not m or folder not in m.group(3):
            continue
        at = float(m.group(1)) * 1000
        if start <= at <= end:
            count += 1
            ending = re.search(r'"[^"]*?(\.[^"/.]*)"', m.group(3))
            kinds[m.group(2) + " " + (ending.group(1) if ending else "")] += 1
    seconds = max(1e-3, (end - start) / 1000)
    top = sorted(kinds.items(), key=lambda kv: -kv[1])[:6]
    return count / seconds, [(k, v / seconds) for k, v in top]


def main():
    results = Path(sys.argv[1])
    folder = sys.argv[2] if len(sys.argv) > 2 else ""
    tables = {}
    for name in NAMES:
        seat, moves, events = read_log(results / f"{name}.log")
        out = results / f"{name}.out"
        points = None
        if out.exists():
            for line in out.read_text().splitlines():
                if line.startswith("points"):
                    points = line
        tables[name] = dict(seat=seat, moves=moves, events=events, points=points)
    setup = (results / "setup").read_text().strip() if (results / "setup").exists() else ""
    print(f"== {setup}")
    seats = {n: t["seat"] for n, t in tables.items()}
    seated = sorted(s for s in seats.values() if s) == [1, 2, 3, 4]
    print("seats:", " ".join(f"{n}={s}" for n, s in seats.items()), "| all four seated:", seated)
    finished = [n for n in NAMES if tables[n]["points"]]
    print("finished:", " ".join(finished) or "none")
    pts = {tables[n]["points"] for n in finished}
    agree = len(pts) == 1 and len(finished) == 4
    print("scores agree:", agree,
          "" if len(pts) <= 1 else "| " + " / ".join(sorted(pts)))

    # Moves: matched by deal and place in the deal.
    by_seat = {t["seat"]: n for n, t in tables.items() if t["seat"]}
    delays, disagreements = [], 0
    deals = sorted({d for t in tables.values() for d in t["moves"]})
    for deal in deals:
        longest = max(len(t["moves"].get(deal, [])) for t in tables.values())
        for i in range(longest):
            seen = {n: t["moves"][deal][i] for n, t in tables.items()
                    if i < len(t["moves"].get(deal, []))}
            if len({(m, w) for _, m, w in seen.values()}) > 1:
                disagreements += 1
            mover_seat = next(iter(seen.values()))[1]
            mover = by_seat.get(mover_seat)
            if mover not in seen:
                continue
            made = seen[mover][0]
            for n, (at, _, _) in seen.items():
                if n != mover:
                    delays.append(at - made)
    print(f"deals seen: {len(deals)}, moves differing between tables: {disagreements}")
    if delays:
        print("remote move delay ms: median %d, p90 %d, max %d (%d moves)" % (
            statistics.median(delays), pct(delays, 0.9), max(delays), len(delays)))

    # Alarms: no player stops in these runs, so every one is false.
    for name in NAMES:
        t = tables[name]
        counts = defaultdict(int)
        for _, kind, text in t["events"]:
            for label, needle in ALARMS.items():
                if needle in text and kind in ("status", "lost", "stalled", "box"):
                    counts[label] += 1
        boxes = [text for _, kind, text in t["events"] if kind == "box"]
        if counts or t["events"]:
            print(f"{name}: " + (", ".join(f"{v} x {k}" for k, v in counts.items()) or
                                 "no alarm") + f"; {len(boxes)} message boxes")
        err = results / f"{name}.stderr"
        if err.exists() and "timed out" in err.read_text(errors="replace"):
            print(f"{name}: TIMED OUT")

    host = tables["Ann"]
    all_moves = [m for d in host["moves"].values() for m in d]
    if all_moves:
        calls = folder_calls(results / "Ann.strace", folder, all_moves[0][0], all_moves[-1][0])
        if calls:
            rate, top = calls
            print("host folder calls/s during play: %.1f (%s)" % (
                rate, ", ".join(f"{k}: {v:.1f}" for k, v in top)))
    return 0 if seated and agree and disagreements == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
