#!/bin/bash
# SPDX-License-Identifier: MIT
# Probes one kind of shared folder of the rig from machines 1 and 2 (see probe.py). As root.
#
#   probe.sh KIND DELAY_MS JITTER_MS [ROUNDS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
rig_up "$1" "$2" "$3" || exit $?
echo "== $1, every machine $2+-$3 ms from the server"
timeout 600 python3 "$here/probe.py" "$(rig_folder 1)" "$(rig_folder 2)" "${4:-10}"
