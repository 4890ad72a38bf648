#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One single-play table on a 1920 x 1080 virtual screen, started by the keyboard, shown at its
# classic size, at twice that size and over the whole screen; the local seat passes when it
# may. A screenshot of each size, and one after a restart (which should come back at the last
# size), land in the output folder.
#
#   tools/table/xvfb-sizes.sh BUILD_DIR [OUT_DIR]
#
# Needs Xvfb, xdotool and ImageMagick: scripts/deps.sh test installs them.
set -euo pipefail
build=${1:?build dir}
out=${2:-$(mktemp -d)}
app="$build/src/app/sabilot"
mkdir -p "$out"
display=:$((300 + RANDOM % 100))
export DISPLAY=$display
# A settings folder of this run's own: the user's remembered size stays untouched.
export XDG_CONFIG_HOME="$out/config"
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
pids=($!)
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1

start() {
    "$app" >>"$out/app.log" 2>&1 &
    pids+=($!)
    table=""
    for _ in $(seq 50); do
        table=$(xdotool search --all --pid "${pids[-1]}" --name "Press F2" 2>/dev/null | head -1 || true)
        [ -n "$table" ] && break
        sleep 0.1
    done
    [ -n "$table" ] || { echo "no table"; exit 1; }
}
start
xdotool windowmove "$table" 0 0
lobby=""
# A window that has just mapped may miss its first key: try again until the lobby is up.
for _ in $(seq 20); do
    xdotool mousemove --window "$table" 5 200 click 1
    sleep 0.3
    xdotool key --window "$table" F2
    sleep 0.7
    lobby=$(xdotool search --all --pid "${pids[-1]}" --name "^New Game$" 2>/dev/null | tail -1 || true)
    [ -n "$lobby" ] && break
done
[ -n "$lobby" ] || { echo "no lobby"; exit 1; }
xdotool mousemove --window "$lobby" 100 25 click 1
xdotool key --window "$lobby" ctrl+a
xdotool type --window "$lobby" "Ann"
xdotool key --window "$lobby" Return
sleep 2

# Size of the window, then where Pass lies on it (its classic centre times the scale).
shoot() {
    local name=$1 w=$2 h=$3 px=$4 py=$5
    xdotool windowsize "$table" "$w" "$h"
    for _ in $(seq 4); do
        sleep 0.7
        xdotool mousemove --window "$table" "$px" "$py" click 1
    done
    sleep 0.5
    import -window root -crop "${w}x${h}+0+0" +repage "$out/$name.png"
}
shoot classic 545 504 264 303
shoot twice 1090 1000 528 614
shoot screen 1920 1080 931 652

# Game, Exit, then a new start: the window should come back 1920 x 1080.
xdotool key --window "$table" alt+g
sleep 0.3
# The open menu takes the key.
xdotool key e
sleep 1
if kill -0 "${pids[-1]}" 2>/dev/null; then
    echo "the table did not exit"
    exit 1
fi
start
sleep 0.5
xdotool getwindowgeometry "$table" | tee "$out/restart.txt"
import -window "$table" "$out/restart.png"
echo "screenshots in $out"
