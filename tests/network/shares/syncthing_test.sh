#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Four of our tables on four machines 40+-10 ms apart, each machine's folder kept in step with
# the other three by Syncthing, join one game at the same moment and play two short deals (the
# ready handshake between them included). Every table must see the folder as a synced one, be
# seated 1 to 4, and agree on every move and on the scores. Runs as root; skipped (77) where
# network namespaces cannot be made or the rig's programs are missing.
#
#   syncthing_test.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1

source "$here/rig.sh"
rig_runnable syncthing strace ping python3

results=$(mktemp -d /tmp/sabilot-syncthing.XXXXXX)
trap 'rm -rf "$results"' EXIT
# The deals of this host seed end after 9 and 24 moves.
JOIN_GAP_S=0 HOST_SEED=103833 SABILOT_BUILD=$build \
    "$here/tables.sh" syncthing 40 10 2 oooo "$results"
rc=$?
for name in Ann Bob Cat Dan; do
    kind=$(sed -n 's/^[0-9]* folder //p' "$results/$name.log" 2>/dev/null | tail -1)
    if [ "$kind" != "Synced folder" ]; then
        echo "$name's lobby took the folder for: ${kind:-nothing}"
        rc=1
    fi
done
if [ "$rc" -ne 0 ]; then
    for name in Ann Bob Cat Dan; do
        echo "== $name"
        tail -n 15 "$results/$name.log" "$results/$name.stderr" 2>/dev/null
    done
fi
exit "$rc"
