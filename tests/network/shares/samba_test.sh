#!/bin/bash
# SPDX-License-Identifier: MIT
# Four of our tables, one per machine, play a short deal on a real Samba share (smbd in a
# network namespace, each machine mounting it with smbnetfs) behind 40 ms each way, and must
# end with the same scores and decks. Skipped (77) where namespaces, FUSE or the servers are
# not to be had.
#
#   samba_test.sh HARNESS agree     the deal is played through
#   samba_test.sh HARNESS outage    smbd is stopped for some seconds in the deal: the tables may
#                                   wait, but those that score must score alike
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
harness=$1
case=$2
delay=40
# The host's seed: a deal of 9 moves.
seed=103833
outage_s=8

source "$here/rig.sh"
rig_runnable smbd smbpasswd smbnetfs fusermount
[ -c /dev/fuse ] || { echo "SKIPPED: no /dev/fuse on this machine"; exit 77; }
rig_up samba "$delay" 0 || { echo "the Samba rig did not come up"; exit 1; }
out=$RIG_TMP/tables
mkdir -p "$out"
names=(Ann Bob Cat Dan)
limit=180
pids=()
for n in 1 2 3 4; do
    name=${names[n - 1]}
    args=(--folder "$(rig_folder "$n")" --name "$name" --deals 1 --out "$out/$name.out"
        --log "$out/$name.log" --seed $((seed + n - 1)) --timeout "$limit")
    ((n == 1)) && args+=(--create)
    QT_QPA_PLATFORM=offscreen rig_exec "$n" timeout -k 5 $((limit + 20)) "$harness" "${args[@]}" \
        >"$out/$name.stdout" 2>&1 &
    pids+=($!)
    sleep 2
done

if [ "$case" = outage ]; then
    # Once the deal is under way, the server goes for some seconds and comes back.
    moved() { [ "$(grep -c ' move ' "$out/Ann.log" 2>/dev/null)" -ge 2 ]; }
    rig_wait 1200 moved || { echo "the deal did not get under way within 120 s"; exit 1; }
    rig_samba_stop || { echo "smbd could not be stopped"; exit 1; }
    echo "smbd stopped after $(grep -c ' move ' "$out/Ann.log") moves, for $outage_s s"
    sleep "$outage_s"
    rig_samba_start || { echo "smbd did not come back"; exit 1; }
fi

for p in "${pids[@]}"; do
    wait "$p"
done

# Each finished table's scores and deck, without its seat line.
finished=()
for name in "${names[@]}"; do
    if [ -s "$out/$name.out" ]; then
        finished+=("$name")
    else
        echo "$name did not finish; its last words and events:"
        grep -v 'This plugin does not support' "$out/$name.stdout" | tail -n 3
        tail -n 3 "$out/$name.log" 2>/dev/null
    fi
done
status=0
for name in "${finished[@]}"; do
    if ! cmp -s <(tail -n +2 "$out/$name.out") <(tail -n +2 "$out/${finished[0]}.out"); then
        echo "$name scored otherwise than ${finished[0]}:"
        cat "$out/$name.out" "$out/${finished[0]}.out"
        status=1
    fi
done
if [ "$case" = agree ] && [ ${#finished[@]} -ne 4 ]; then
    echo "only ${#finished[@]} of 4 tables finished the deal"
    status=1
fi
echo "${#finished[@]} of 4 tables finished; $([ $status -eq 0 ] && echo agreed || echo FAILED)"
exit $status
