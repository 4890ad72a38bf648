#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays a whole single-play deal on the real window by keys alone (xdotool) and reads the
table over AT-SPI: the hand's 13 cards by name, a card marked by Space, one card fewer after a
play, a pass by Alt+P, and every announcement as it reaches the bus. With --log, the program
writes its moves and its own log of the deal there, and the announcements heard must equal it;
the time from each move to its announcement on the bus is printed. Run by run_atspi_test.sh
inside a private display and session bus."""
import argparse
import re
import statistics
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

RANKS = ("3", "4", "5", "6", "7", "8", "9", "10", "Jack", "Queen", "King", "Ace", "2")
SUITS = ("clubs", "spades", "hearts", "diamonds")
CARDS = {f"{r} of {s}" for r in RANKS for s in SUITS}


def strength(card):
    rank, _, suit = card.partition(" of ")
    return RANKS.index(rank) * 4 + SUITS.index(suit)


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


def pump(until, timeout):
    """Runs the bus's events until until() gives something, or timeout seconds pass."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while True:
        while ctx.pending():
            ctx.iteration(False)
        found = until()
        if found or time.monotonic() > end:
            return found
        time.sleep(0.002)


class Heard:
    """Every text the notification object showed, with the wall-clock time it was heard."""

    def __init__(self):
        self.texts = []
        self.times = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:state-changed:showing")

    def on_event(self, event):
        if event.detail1 != 1 or safe(event.source.get_role_name) != "notification":
            return
        event.source.clear_cache()
        self.texts.append(safe(event.source.get_name, ""))
        self.times.append(time.time() * 1000.0)

    def after(self, start, test):
        """The index and the part of the first text from index start on of which a part passes
        test, or None. Texts that came together are heard as one, joined by ". "."""
        for i in range(start, len(self.texts)):
            parts = re.split(r"\. (?! )", self.texts[i])
            part = next((p for p in parts if test(p)), None)
            if part is not None:
                return i, part
        return None


class Focused:
    """Every object that took the focus, by role and name, with the wall-clock time."""

    def __init__(self):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.seen.append((time.time() * 1000.0, safe(event.source.get_role_name),
                              safe(event.source.get_name, "")))

    def since(self, start_ms, role):
        return [name for t, r, name in self.seen if t >= start_ms and r == role]


PACE_MS = 30


def keys(*names, window=None):
    # With no window manager nothing gives the table the focus back when a box or the lobby
    # closes, as a desktop would.
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    # The bus is served while the keys go, so what is said meanwhile is timed when it comes.
    typing = subprocess.Popen(["xdotool", "key", "--delay", str(PACE_MS), *names])
    pump(lambda: typing.poll() is not None, 60)
    if typing.wait() != 0:
        raise RuntimeError(f"xdotool key {names} failed")


def hand_names(app):
    hand = find(app, "list", "Your hand")
    if hand is None:
        return None, []
    n = safe(hand.get_child_count, 0) or 0
    return hand, [safe(lambda i=i: hand.get_child_at_index(i).get_name()) for i in range(n)]


def table_play(app):
    """What the table says lies on it, without "On the table: "."""
    for o in walk(app):
        name = safe(o.get_name) or ""
        if name.startswith("On the table: "):
            return name[len("On the table: "):]
    return ""


def choose(turn, cards, table):
    """The slot of the single to play on this turn, or None to pass: the lowest card when
    opening or leading, the lowest that beats a single on the table."""
    if turn.startswith("Your turn: open") or turn.startswith("Your turn: lead"):
        return 0
    single = table.removeprefix("the ")
    if single not in CARDS:
        return None
    return next((i for i, c in enumerate(cards) if strength(c) > strength(single)), None)


def is_result(text):
    return text.startswith("WINNER") or text.startswith("SABILOT X 2")


TURN = re.compile(r"Your turn(: (open the deal|lead|beat .+))?(; \d+ seconds)?")
MOVE = re.compile(r"(You|Comp\.  [234]) (passed|played .+)")


def check_story(texts, failures):
    """The deal as a reader hears it: its opener first, each seat by its plate's name, each
    turn in one of its forms, a bare "Your turn" only right after the play it is to beat,
    and the result read from its box alone."""
    # Texts that came together are joined by ". "; a seat's name holds ".  ".
    parts = [p for t in texts for p in re.split(r"\. (?! )", t)]
    # A screen reader's first deal may say first that Turn Time has been set for it.
    if parts and parts[0] == "Turn Time: No Limit, as a screen reader is running":
        parts = parts[1:]
    if not parts or not re.fullmatch(r"New deal: (you open|Comp\.  [234] opens)", parts[0]):
        failures.append(f"the deal did not begin with its opener: {parts[:1]}")
    last_move = None
    for p in parts:
        if p.startswith("Your turn"):
            if not TURN.fullmatch(p):
                failures.append(f"a turn said as {p!r}")
            elif p.split(";")[0] == "Your turn" and not (last_move or "").count(" played "):
                failures.append(f"a bare turn after {last_move!r}")
        if " played " in p or p.endswith(" passed"):
            if not MOVE.fullmatch(p):
                failures.append(f"a move said as {p!r}")
            last_move = p
        elif p.startswith("Buena Mano"):
            last_move = p
        if is_result(p):
            failures.append("the result was announced beside its box")


def main():
    global PACE_MS
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", help="the file the scripted table writes")
    ap.add_argument("--pace", type=int, default=30, help="ms between keys")
    ap.add_argument("--linger", type=float, default=0, help="seconds to wait at the end")
    ap.add_argument("app", nargs="+")
    args = ap.parse_args()
    PACE_MS = args.pace

    heard = Heard()
    focused = Focused()
    proc = subprocess.Popen(args.app)
    failures = []
    checked = set()
    try:
        app = pump(lambda: app_of(proc.pid), 15)
        if app is None:
            print("FAIL: the program did not appear on the accessibility bus")
            return 1
        wid = pump(lambda: subprocess.run(["xdotool", "search", "--pid", str(proc.pid),
                                           "--name", "Press F2"], capture_output=True,
                                          text=True).stdout.split(), 10)
        if not wid:
            print("FAIL: no window of the table")
            return 1
        subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], check=True)
        keys("F2")
        if not pump(lambda: find(app, "push button", "Play Now"), 10):
            print("FAIL: F2 opened no lobby")
            return 1
        subprocess.run(["xdotool", "type", "--delay", "30", "Ana"], check=True)
        keys("Return")

        def full_hand():
            hand, names = hand_names(app)
            return names if len(names) == 13 else None

        names = pump(full_hand, 15)
        if not names:
            print("FAIL: the hand never held 13 cards")
            return 1
        print("hand:", ", ".join(str(n) for n in names))
        for i, n in enumerate(names):
            if n not in CARDS:
                failures.append(f"hand item {i} is named {n!r}")
        if len(set(names)) != 13:
            failures.append("the hand repeats a card")

        done = 0  # announcements dealt with
        looked = [0.0]

        def result_box():
            # The tree is walked twice a second at most.
            if time.monotonic() - looked[0] < 0.5:
                return None
            looked[0] = time.monotonic()
            return find(app, "alert")

        while True:
            found = pump(lambda: heard.after(done, lambda t: t.startswith("Your turn"))
                         or result_box(), 90)
            if found is None:
                failures.append(f"nothing announced after {heard.texts[-1:]}")
                break
            if not isinstance(found, tuple):
                print("result box:", safe(found.get_name))
                break
            done, text = found[0] + 1, found[1]
            hand, cards = hand_names(app)
            cards = [c.removesuffix(", marked") for c in cards]
            if "window" not in checked:
                # A window opened and closed on the turn gives the keys back to the hand, and
                # the card under the frame is said.
                checked.add("window")
                keys("F1", window=wid[0])
                if not pump(lambda: find(app, "dialog", "Sabilot Help")
                            or find(app, "frame", "Sabilot Help"), 10):
                    failures.append("F1 opened no Help window")
                keys("Escape")
                closed_at = time.time() * 1000.0
                subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], check=True)
                items = pump(lambda: focused.since(closed_at, "list item"), 5)
                if not items:
                    failures.append("after Help closed no card of the hand took the focus")
                else:
                    print("after Help closed the focus went to", items[0])
            slot = choose(text, cards, table_play(app))
            if slot is None:
                keys("alt+p", window=wid[0])
                passed = pump(lambda: heard.after(done, lambda t: t == "You passed"), 5)
                if "pass" not in checked:
                    checked.add("pass")
                    if not passed:
                        failures.append("Alt+P: no pass was announced")
                continue
            keys("Home", *["Right"] * slot, "space", window=wid[0])
            if "mark" not in checked:
                checked.add("mark")
                item = hand.get_child_at_index(slot)

                def marked():
                    item.clear_cache()
                    st = item.get_state_set()
                    return st.contains(Atspi.StateType.SELECTED) and \
                        st.contains(Atspi.StateType.FOCUSED)

                if not pump(marked, 3):
                    failures.append(f"after Space {cards[slot]} is not focused and selected")
                else:
                    print(f"marked by Space: {item.get_name()} (focused, selected)")
                if not pump(lambda: heard.after(done, lambda t: t == f"{cards[slot]} marked"), 3):
                    failures.append(f"Space: {cards[slot]} was not said marked")
            keys("Return")
            played = pump(lambda: heard.after(done, lambda t: t.startswith("You played")), 5)
            if played is None:
                # A refusal box is open: Return closes it, and the turn is passed.
                keys("Return")
                keys("alt+p", window=wid[0])
            if "play" not in checked:
                checked.add("play")
                if not played:
                    failures.append(f"Return: {cards[slot]} was not announced as played")
                left = pump(lambda: len(hand_names(app)[1]) == len(cards) - 1, 3)
                if not left:
                    failures.append(f"after a play the hand holds {len(hand_names(app)[1])}")
        # The scripted deal calls for each; a deal of chance may, rarely, not.
        for c in ("window", "mark", "play", "pass"):
            if c not in checked:
                if args.log:
                    failures.append(f"the deal never called for a {c}")
                else:
                    print(f"note: this deal never called for a {c}")
        print(f"heard {len(heard.texts)} announcements:")
        for t in heard.texts:
            print("  ", t)
        check_story(heard.texts, failures)
        if args.log:
            compare(args.log, heard, failures)
        elif not any(" played " in t for t in heard.texts if not t.startswith("You")):
            failures.append("no move of another seat was announced")
        time.sleep(args.linger)
    finally:
        proc.kill()
        proc.wait()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def compare(path, heard, failures):
    """The texts heard against the program's log, and the time from each move to the text
    that said it."""
    def logged():
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        return lines if "end" in lines else None

    lines = pump(logged, 5)
    if not lines:
        failures.append("the program wrote no log of the deal")
        return
    # The result is logged, and read from its box.
    said = [line.split("\t", 1)[1] for line in lines
            if line.startswith("said\t") and not is_result(line.split("\t", 1)[1])]
    moves = [float(line.split("\t")[1]) for line in lines if line.startswith("move\t")]
    # Each text heard is one logged text or several joined.
    heard_at = []
    i = 0
    for text, at in zip(heard.texts, heard.times):
        k = i + 1
        while k <= len(said) and ". ".join(said[i:k]) != text:
            k += 1
        if k > len(said):
            failures.append(f"heard {text!r}, logged next {said[i:i + 2]}")
            return
        heard_at.extend([at] * (k - i))
        i = k
    if i != len(said):
        failures.append(f"logged but never heard: {said[i:]}")
        return
    print(f"all {len(said)} texts of the deal's log heard, in order, in "
          f"{len(heard.texts)} announcements")
    spoken = [at for t, at in zip(said, heard_at) if " played " in t or t.endswith(" passed")]
    if len(spoken) != len(moves):
        failures.append(f"{len(moves)} moves but {len(spoken)} move announcements")
        return
    delays = sorted(s - m for s, m in zip(spoken, moves))
    print(f"move to announcement on the bus, ms, {len(delays)} moves: min {delays[0]:.1f}, "
          f"median {statistics.median(delays):.1f}, 90% {delays[int(0.9 * (len(delays) - 1))]:.1f}, "
          f"max {delays[-1]:.1f}")


if __name__ == "__main__":
    sys.exit(main())
