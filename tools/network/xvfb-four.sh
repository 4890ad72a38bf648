#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Four instances of the game on one virtual screen play a network game by the mouse: each
# lobby is filled in and the host's "Create" pressed with clicks and keys; then every seat
# passes when it may and otherwise leads its lowest card, and the result boxes are closed.
# Screenshots land in the output folder.
#
#   tools/network/xvfb-four.sh BUILD_DIR [DEALS] [OUT_DIR]
#
# Needs Xvfb, xdotool and ImageMagick: scripts/deps.sh test installs them.
set -euo pipefail
build=${1:?build dir}
deals=${2:-2}
out=${3:-$(mktemp -d)}
app="$build/src/app/sabilot"
share="$out/share"
mkdir -p "$share"
display=:$((90 + RANDOM % 100))
export DISPLAY=$display

Xvfb "$display" -screen 0 1600x1200x24 >/dev/null 2>&1 &
pids=($!)
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1

names=(Ann Bob Cat Dan)
places=("0 0" "560 0" "0 560" "560 560")
tables=()
for i in 0 1 2 3; do
    "$app" >"$out/app$i.log" 2>&1 &
    pids+=($!)
    t=""
    for _ in $(seq 50); do
        t=$(xdotool search --all --pid "${pids[-1]}" --name "Press F2" 2>/dev/null | head -1 || true)
        [ -n "$t" ] && break
        sleep 0.1
    done
    tables+=("$t")
    xdotool windowmove "$t" ${places[$i]}
    lobby=""
    # A window that has just mapped may miss its first key: try again until the lobby is up.
    for _ in $(seq 20); do
        xdotool mousemove --window "$t" 100 100 click 1
        sleep 0.3
        xdotool key --window "$t" F2
        sleep 0.7
        lobby=$(xdotool search --all --pid "${pids[-1]}" --name "^New Game$" 2>/dev/null | tail -1 || true)
        [ -n "$lobby" ] && break
    done
    [ -n "$lobby" ] || { echo "no lobby for ${names[$i]}"; exit 1; }
    xdotool windowmove "$lobby" 1150 $((100 + 250 * i))
    sleep 0.3
    xdotool mousemove --window "$lobby" 100 25 click 1
    xdotool key --window "$lobby" ctrl+a
    xdotool type --window "$lobby" "${names[$i]}"
    xdotool mousemove --window "$lobby" 34 124 click 1
    sleep 0.3
    xdotool mousemove --window "$lobby" 300 14 click 1
    xdotool type --window "$lobby" "$share"
    if [ "$i" = 0 ]; then
        xdotool mousemove --window "$lobby" 270 220 click 1 # Create
    fi
    sleep 1.5
    [ "$i" = 3 ] || timeout 5 import -window "$lobby" "$out/lobby-${names[$i]}.png" || true
done
sleep 2
timeout 5 import -window root "$out/start.png" || true

# Every seat marks the deal it has reported ready for in its ready mark.
ready() {
    for s in 1 2 3 4; do
        grep -qx " $deals" <(tr -d '\r' 2>/dev/null <"$share/Ann._r$s") || return 1
    done
}
end=$((SECONDS + 300 * deals))
while [ $SECONDS -lt $end ] && ! ready; do
    for box in $(xdotool search --name "^(WINNER|SABILOT X 2)$" 2>/dev/null || true); do
        xdotool key --window "$box" Return 2>/dev/null || true
        sleep 0.3
    done
    for i in 0 1 2 3; do
        t=${tables[$i]}
        title=$(xdotool getwindowname "$t")
        [[ "$title" == *"Player  $((i + 1)) move" ]] || continue
        xdotool mousemove --window "$t" 264 303 click 1 # Pass
        sleep 0.7
        if [ "$(xdotool getwindowname "$t")" == "$title" ]; then
            xdotool mousemove --window "$t" 112 419 click 1 # the lowest card
            xdotool mousemove --window "$t" 264 347 click 1 # Drop
            sleep 0.6
        fi
    done
    sleep 0.1
done
timeout 5 import -window root "$out/end.png" || true
if ready; then
    echo "$deals deals played by the mouse; screenshots in $out"
else
    echo "the deals did not end; screenshots in $out"
    exit 1
fi
