#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a shared folder does with the few operations the game relies on, seen from two machines.

    probe.py FOLDER_A FOLDER_B ROUNDS

FOLDER_A and FOLDER_B are one folder as two machines see it. Prints, per operation, how many
rounds behaved as a local disk would: an exclusive create that two win at the same moment, a
file deleted right after it was written and closed, a lock file taken and deleted as Qt's
QLockFile does, a file deleted or renamed over while the other machine reads it, a new file and a rewrite (rename over the
name) seen from the other machine, and how long that took.
"""
import fcntl
import os
import statistics
import sys
import threading
import time

a, b, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])


def excl(folder, name, won, barrier):
    barrier.wait()
    try:
        fd = os.open(os.path.join(folder, name), os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
        os.write(fd, b"x")
        os.close(fd)
        won.append(folder)
    except OSError:
        pass


def wait_for(check, limit_s):
    start = time.monotonic()
    while time.monotonic() - start < limit_s:
        if check():
            return (time.monotonic() - start) * 1000
        time.sleep(0.01)
    return None


def content(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def lock_file(folder, name):
    """A lock file taken and given back as Qt's QLockFile does; the error of its delete."""
    path = os.path.join(folder, name)
    fd = os.open(path, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
    os.write(fd, b"12345\nprogram\nhost\n")
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        pass
    os.close(fd)
    try:
        os.unlink(path)
        return None
    except OSError as e:
        return e.strerror


def change_while_read_elsewhere(name, change):
    """The error of a change on machine A while machine B holds the file open to read it."""
    with open(os.path.join(a, name), "wb") as f:
        f.write(b"x")
    wait_for(lambda: content(os.path.join(b, name)) == b"x", 20)
    with open(os.path.join(b, name), "rb"):
        try:
            change(os.path.join(a, name))
            error = None
        except OSError as e:
            error = e.strerror
    for p in (name, name + ".tmp"):
        if os.path.exists(os.path.join(a, p)):
            os.unlink(os.path.join(a, p))
    return error


def rename_over(path):
    with open(path + ".tmp", "wb") as f:
        f.write(b"y")
    os.rename(path + ".tmp", path)


both_won = 0
unlink_failed = []
lock_failed = []
open_failed = []
rename_failed = []
new_seen, rewrite_seen = [], []
for r in range(rounds):
    name = f"probe-excl-{os.getpid()}-{r}"
    won, barrier = [], threading.Barrier(2)
    threads = [threading.Thread(target=excl, args=(f, name, won, barrier)) for f in (a, b)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    both_won += len(won) == 2
    try:
        os.unlink(os.path.join(a, name))
    except OSError as e:
        unlink_failed.append(e.strerror)

    error = change_while_read_elsewhere(f"probe-open-{os.getpid()}-{r}", os.unlink)
    if error:
        open_failed.append(error)
    error = change_while_read_elsewhere(f"probe-open-{os.getpid()}-{r}", rename_over)
    if error:
        rename_failed.append(error)
    error = lock_file(a, f"probe-lock-{os.getpid()}-{r}")
    if error:
        lock_failed.append(error)

    new = os.path.join(a, f"probe-new-{os.getpid()}-{r}")
    with open(new, "wb") as f:
        f.write(b"1")
    new_seen.append(wait_for(lambda: content(new.replace(a, b, 1)) == b"1", 20))
    tmp = new + ".tmp"
    with open(tmp, "wb") as f:
        f.write(b"2")
    os.rename(tmp, new)
    rewrite_seen.append(wait_for(lambda: content(new.replace(a, b, 1)) == b"2", 20))
    try:
        os.unlink(new)
    except OSError as e:
        unlink_failed.append(e.strerror)


def times(values):
    seen = [v for v in values if v is not None]
    if not seen:
        return "never within 20 s"
    return "median %d ms, max %d ms, %d of %d seen" % (
        statistics.median(seen), max(seen), len(seen), len(values))


print(f"exclusive create won by both machines: {both_won} of {rounds}")
print(f"deletes that failed: {len(unlink_failed)} of {2 * rounds}"
      + (f" ({', '.join(sorted(set(unlink_failed)))})" if unlink_failed else ""))
print(f"lock files that could not be deleted once closed: {len(lock_failed)} of {rounds}"
      + (f" ({', '.join(sorted(set(lock_failed)))})" if lock_failed else ""))
print(f"deletes refused while the other machine reads the file: {len(open_failed)} of {rounds}"
      + (f" ({', '.join(sorted(set(open_failed)))})" if open_failed else ""))
print(f"renames over it refused while the other machine reads it: {len(rename_failed)} of "
      f"{rounds}" + (f" ({', '.join(sorted(set(rename_failed)))})" if rename_failed else ""))
print("new file seen on the other machine:", times(new_seen))
print("rewrite (rename over) seen on the other machine:", times(rewrite_seen))
