#!/bin/bash
# SPDX-License-Identifier: MIT
# Four tables, one per machine of the rig, play deals on one kind of shared folder; then
# report.py tells whether they seated and agreed, how long a remote move took, the false
# alarms, and the folder calls of the host's table. Run as root.
#
#   tables.sh KIND DELAY_MS JITTER_MS DEALS [PLAYERS] [RESULTS_DIR]
#
# PLAYERS names what sits at seats 1..4: o = a table of ours (the harness), p = the minimal
# peer, f = the minimal peer moving 100 ms after the move before. Default oooo.
# SABILOT_BUILD names the build folder (default build/test of this checkout); JOIN_GAP_S the
# seconds between two joiners (default 1.5; 4 on a synced folder; 0: all at the same moment);
# HOST_SEED the host's seed, which decides the decks (default 11); HARNESS_ARGS more options of
# our tables (--real-boxes 2000: real message boxes, OK pressed after 2 s).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1 delay=$2 jitter=$3 deals=$4 players=${5:-oooo}
results=${6:-/tmp/sabilot-shares/$kind-$delay-$players-$(date +%H%M%S)}
build=${SABILOT_BUILD:-$here/../../../build/test}
harness=$build/tests/network/sabilot-netharness
peer=$build/tests/network/sabilot-minimalpeer
[ -x "$harness" ] && [ -x "$peer" ] || { echo "build the harness and the peer first" >&2; exit 2; }
default_gap=1.5
[ "$kind" = syncthing ] && default_gap=4
gap=${JOIN_GAP_S:-$default_gap}
# Every process has a limit: a game that hangs ends, and is reported as such.
limit=$((90 + 150 * deals))

source "$here/rig.sh"
rig_up "$kind" "$delay" "$jitter" || exit $?
mkdir -p "$results"
names=(Ann Bob Cat Dan)
pids=()
for n in 1 2 3 4; do
    who=${players:n-1:1} name=${names[n - 1]}
    folder=$(rig_folder "$n")
    args=(--folder "$folder" --name "$name" --deals "$deals" --out "$results/$name.out"
        --log "$results/$name.log")
    if ((n == 1)); then
        args+=(--create --seed "${HOST_SEED:-11}")
    else
        args+=(--seed $((10 + n)))
    fi
    if [ "$who" = o ]; then
        # shellcheck disable=SC2206 # options, split on blanks
        cmd=("$harness" "${args[@]}" --timeout "$limit" ${HARNESS_ARGS:-})
        # The host's folder calls are counted; strace follows the folder worker thread too.
        ((n == 1)) && cmd=(strace -f -ttt -qq -e trace=%file -o "$results/$name.strace" "${cmd[@]}")
    else
        cmd=("$peer" "${args[@]}")
        [ "$who" = f ] && cmd+=(--fast)
    fi
    QT_QPA_PLATFORM=offscreen rig_exec "$n" timeout -k 5 $((limit + 30)) "${cmd[@]}" \
        >"$results/$name.stdout" 2>"$results/$name.stderr" &
    pids+=($!)
    sleep "$gap"
done
for p in "${pids[@]}"; do
    wait "$p"
done
echo "$kind delay $delay+-$jitter ms, $deals deals, players $players" >"$results/setup"
python3 "$here/report.py" "$results" "$(rig_folder 1)" | tee "$results/report"
