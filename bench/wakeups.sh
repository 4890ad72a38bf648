#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often the game's threads wake while nothing happens: a real window on a virtual screen,
# idle before a game, on the local turn with the 20 s clock running, and in a network game on
# a local folder waiting for a remote seat's move. A wakeup is a voluntary context switch of any
# thread of the process (a sleep that ended), summed over every thread there was at both ends
# of the span.
#
#   bench/wakeups.sh BUILD_DIR [SECONDS]
#
# SECONDS (default 60) is each quiet span; the local turn lasts 20 s, so it is measured over at
# most 15. WAKEUPS_THREADS=1 also prints each thread's share. The network part needs the minimal
# peer of the tests (BUILD_DIR/tests/network/sabilot-minimalpeer), and is left out without it.
# Needs Xvfb and xdotool: scripts/deps.sh test installs them.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-60}
app="$build/src/app/sabilot"
peer="$build/tests/network/sabilot-minimalpeer"
work=$(mktemp -d)
display=:$((400 + RANDOM % 100))
export DISPLAY=$display XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
pids=($!)
peers=()
cleanup() {
    for p in "${peers[@]}"; do
        kill -CONT "$p" 2>/dev/null || true
    done
    kill "${pids[@]}" "${peers[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

app_pid=""
start_app() {
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}

window() {
    xdotool search --all --pid "$app_pid" --name "$1" 2>/dev/null | head -1 || true
}

# Every thread's voluntary context switches so far: "TID NAME COUNT" lines.
threads() {
    for f in /proc/"$app_pid"/task/*/status; do
        awk -v t="${f%/status}" '/^Name/ {n=$2} /^voluntary_ctxt_switches/ {sub(".*/", "", t); print t, n, $2}' "$f" 2>/dev/null || true
    done
}

# Wakeups per second over the span, to one decimal; with WAKEUPS_THREADS set, also each
# thread's share.
measure() {
    local label=$1 span=$2 before after
    before=$(threads)
    sleep "$span"
    after=$(threads)
    awk -v l="$label" -v s="$span" -v each="${WAKEUPS_THREADS:-}" '
        NR == FNR { was[$1] = $3; next }
        { d = $3 - was[$1]; total += d; if (each != "" && d > 0) printf "  %s %s: %.1f/s\n", $1, $2, d / s }
        END { printf "%s: %.1f wakeups/s over %d s\n", l, total / s, s }' \
        <(echo "$before") <(echo "$after")
}

# A key to a window, released at once: a window that closes on the press would leave the key
# down, and the server would repeat it 25 times a second.
key() {
    xdotool key --window "$1" "$2" 2>/dev/null || true
    xdotool keyup "$2" 2>/dev/null || true
}

table_window() {
    local table=""
    for _ in $(seq 100); do
        table=$(window "Press F2")
        [ -n "$table" ] && break
        sleep 0.1
    done
    [ -n "$table" ] || { echo "no table window" >&2; exit 1; }
    echo "$table"
}

# Opens the lobby of the table: "New Game".
open_lobby() {
    local table=$1 lobby=""
    for _ in $(seq 20); do
        xdotool mousemove --window "$table" 5 200 click 1 2>/dev/null
        sleep 0.3
        key "$table" F2
        sleep 0.7
        lobby=$(window "^New Game$")
        [ -n "$lobby" ] && break
    done
    [ -n "$lobby" ] || { echo "no lobby" >&2; exit 1; }
    echo "$lobby"
}

caption() {
    xdotool getwindowname "$1" 2>/dev/null || true
}

start_app
table=$(table_window)
sleep 2
measure "before a game" "$seconds"

# Single play: the lobby's Play Now, then the local turn once it comes.
lobby=$(open_lobby "$table")
key "$lobby" Return
# The local turn with the clock: the caption names another seat, then seat 1 (an opening of
# seat 1 has no clock).
for _ in $(seq 600); do
    name=$(caption "$table")
    [[ "$name" == *"move"* && "$name" != *"Player  1 move"* ]] && break
    sleep 0.05
done
for _ in $(seq 600); do
    name=$(caption "$table")
    if [[ "$name" == *"Player  1 move"* ]] && [ -z "$(window '^WINNER$|^SABILOT X 2$')" ]; then
        break
    fi
    sleep 0.05
done
measure "on the local turn" $((seconds > 15 ? 15 : seconds))
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

[ -x "$peer" ] || { echo "network: no minimal peer in $build, left out" >&2; exit 0; }
# A network game on a local folder: a peer hosts, the window joins as seat 2, two more peers
# join; once a peer is to move, every peer stops, and the window waits for that move. The
# host's seed deals the 3 of clubs to seat 3.
folder="$work/shared"
mkdir -p "$folder"
"$peer" --folder "$folder" --name Ann --create --deals 1 --out "$work/Ann.out" --seed 5 \
    >/dev/null 2>&1 &
peers+=($!)
sleep 0.5
start_app
table=$(table_window)
lobby=$(open_lobby "$table")
# The name, the game type (the arrow checks Multi Players), the folder.
xdotool key --window "$lobby" ctrl+a 2>/dev/null
xdotool type --window "$lobby" Bob 2>/dev/null
key "$lobby" Tab
key "$lobby" Down
key "$lobby" Tab
xdotool type --window "$lobby" "$folder" 2>/dev/null
key "$lobby" Tab
for _ in $(seq 100); do
    [ -e "$folder/Ann._s2" ] && break
    sleep 0.1
done
[ -e "$folder/Ann._s2" ] || { echo "network: the window did not join" >&2; exit 1; }
for name in Cat Dan; do
    "$peer" --folder "$folder" --name "$name" --deals 1 --out "$work/$name.out" >/dev/null 2>&1 &
    peers+=($!)
    sleep 1.5
done
# A remote seat on turn for a second, with every peer stopped: the window waits for it. On the
# window's own turn the clock passes for it within 21 s.
steady=0
for _ in $(seq 1200); do
    name=$(caption "$table")
    if [[ "$name" == *"move"* && "$name" != *"Player  2 move"* ]]; then
        ((steady == 0)) && kill -STOP "${peers[@]}"
        steady=$((steady + 1))
        ((steady >= 20)) && break
    else
        ((steady > 0)) && kill -CONT "${peers[@]}"
        steady=0
    fi
    sleep 0.05
done
((steady >= 20)) || { echo "network: no remote seat on turn" >&2; exit 1; }
measure "waiting on a remote seat (local folder)" "$seconds"
