#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program with a sound server of its own whose only output is a null sink, as a machine
# without a sound card has no device to play to. Exits 77 (skipped) where none starts.
set -u
prog=$1
command -v pulseaudio >/dev/null || {
    echo "SKIP: no pulseaudio"
    exit 77
}
dir=$(mktemp -d /tmp/sabilot-sound.XXXXXX)
mkdir -m 700 "$dir/run"
export XDG_RUNTIME_DIR="$dir/run" HOME="$dir"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L module-null-sink -L module-native-protocol-unix >"$dir/pulse.log" 2>&1 &
pulse=$!
trap 'kill "$pulse" 2>/dev/null; wait "$pulse" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
    [ -S "$dir/run/pulse/native" ] && break
    sleep 0.05
done
[ -S "$dir/run/pulse/native" ] || {
    echo "SKIP: the sound server did not start: $(tail -n 3 "$dir/pulse.log")"
    exit 77
}
# libpulse's client aborts now and then on an assertion of its own (pa_pdispatch_register_reply)
# under load (seen in one run of four here): a program that aborts is run once more.
"$prog"
status=$?
if [ "$status" -eq 134 ]; then
    echo "the sound client aborted; once more"
    "$prog"
    status=$?
fi
exit "$status"
