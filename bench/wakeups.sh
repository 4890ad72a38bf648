#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often the game's threads wake while nothing happens: a real window on a virtual screen,
# first idle before a game, then on the local turn with the 20 s clock running. A wakeup is a
# voluntary context switch of any thread of the process (a sleep that ended).
#
#   bench/wakeups.sh BUILD_DIR [SECONDS]
#
# Needs Xvfb and xdotool: scripts/deps.sh test installs them.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-20}
app="$build/src/app/sabilot"
work=$(mktemp -d)
display=:$((400 + RANDOM % 100))
export DISPLAY=$display XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
pids=($!)
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

window() {
    xdotool search --all --pid "$app_pid" --name "$1" 2>/dev/null | head -1 || true
}

# Every thread's voluntary context switches so far: "TID NAME COUNT" lines.
threads() {
    for f in /proc/"$app_pid"/task/*/status; do
        awk -v t="${f%/status}" '/^Name/ {n=$2} /^voluntary_ctxt_switches/ {sub(".*/", "", t); print t, n, $2}' "$f" 2>/dev/null || true
    done
}

# Wakeups per second over the given seconds, to one decimal; with WAKEUPS_THREADS set, also
# each thread's share.
measure() {
    local label=$1 before after
    before=$(threads)
    sleep "$seconds"
    after=$(threads)
    awk -v l="$label" -v s="$seconds" -v each="${WAKEUPS_THREADS:-}" '
        NR == FNR { was[$1] = $3; next }
        { d = $3 - was[$1]; total += d; if (each != "" && d > 0) printf "  %s %s: %.1f/s\n", $1, $2, d / s }
        END { printf "%s: %.1f wakeups/s over %d s\n", l, total / s, s }' \
        <(echo "$before") <(echo "$after")
}

table=""
for _ in $(seq 100); do
    table=$(window "Press F2")
    [ -n "$table" ] && break
    sleep 0.1
done
[ -n "$table" ] || { echo "no table window" >&2; exit 1; }
sleep 2
measure "before a game"

# Single play: the lobby's Play Now, then the local turn once it comes.
for _ in $(seq 20); do
    xdotool mousemove --window "$table" 5 200 click 1 2>/dev/null
    sleep 0.3
    xdotool key --window "$table" F2 2>/dev/null
    sleep 0.7
    lobby=$(window "^New Game$")
    [ -n "$lobby" ] && break
done
[ -n "${lobby:-}" ] || { echo "no lobby" >&2; exit 1; }
xdotool key --window "$lobby" Return 2>/dev/null
# The local turn with the clock: the caption names another seat, then seat 1 (an opening of
# seat 1 has no clock).
for _ in $(seq 600); do
    name=$(xdotool getwindowname "$table" 2>/dev/null || true)
    [[ "$name" == *"move"* && "$name" != *"Player  1 move"* ]] && break
    sleep 0.05
done
for _ in $(seq 600); do
    name=$(xdotool getwindowname "$table" 2>/dev/null || true)
    if [[ "$name" == *"Player  1 move"* ]] && [ -z "$(window '^WINNER$|^SABILOT X 2$')" ]; then
        break
    fi
    sleep 0.05
done
# The turn lasts 20 s.
[ "$seconds" -gt 15 ] && seconds=15
measure "on the local turn"
