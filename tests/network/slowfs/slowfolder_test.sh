#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Mounts a FUSE folder that delays every operation and plays deals of a network game on it,
# printing the window's stalls and the moves' delays. Skipped (77) where FUSE cannot mount.
#
#   slowfolder_test.sh SLOWDEAL [DELAY_MS] [DEALS] [ATTR_CACHE_S] [SEED]
#
# ATTR_CACHE_S: how long the kernel keeps names and attributes (0, the default: every look goes
# to the folder; the file clients of real servers keep them about a second). SEED: the host's,
# which decides the decks (7, the default).
set -uo pipefail
bench=$1
delay=${2:-20}
deals=${3:-1}
cache=${4:-0}
seed=${5:-7}
here=$(dirname "$0")

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
# Debian's python3-fusepy lives with the system's Python.
py=/usr/bin/python3
"$py" -c 'import fusepy' 2>/dev/null || "$py" -c 'import fuse' 2>/dev/null ||
    skip "python3-fusepy is not installed (scripts/deps.sh test)"

work=$(mktemp -d)
mkdir "$work/backing" "$work/mnt"
"$py" "$here/slowfs.py" "$work/backing" "$work/mnt" --delay-ms "$delay" --attr-cache-s "$cache" 2>"$work/slowfs.log" &
fs=$!
cleanup() {
    umount "$work/mnt" 2>/dev/null || fusermount -u "$work/mnt" 2>/dev/null
    kill "$fs" 2>/dev/null
    wait "$fs" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
    mountpoint -q "$work/mnt" && break
    kill -0 "$fs" 2>/dev/null || break
    sleep 0.1
done
if ! mountpoint -q "$work/mnt"; then
    cat "$work/slowfs.log"
    skip "FUSE cannot mount here (it needs root or the fuse group)"
fi
echo "A shared folder taking $delay ms per operation, attributes kept $cache s, $deals deal(s):"
"$bench" --folder "$work/mnt" --backing "$work/backing" --deals "$deals" --seed "$seed"
