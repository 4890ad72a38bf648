#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs table_atspi.py against the program in a private X display, session bus and
# accessibility bus. Exits 77 (skipped) where those cannot start.
#   run_atspi_test.sh APP                the program as installed
#   run_atspi_test.sh --seed N HARNESS   the scripted table, whose log the test compares
set -u
seed=
if [ "${1:-}" = --seed ]; then
    seed=$2
    shift 2
fi
app=$1
here=$(cd "$(dirname "$0")" && pwd)
skip() {
    echo "SKIP: $*"
    exit 77
}
command -v Xvfb >/dev/null || skip "no Xvfb"
command -v xdotool >/dev/null || skip "no xdotool"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi2-core"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    skip "no python3-gi with gir1.2-atspi-2.0"

dir=$(mktemp -d /tmp/sabilot-atspi.XXXXXX)
mkdir -m 700 "$dir/run" "$dir/home"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
[ -s "$dir/display" ] || skip "Xvfb did not start: $(cat "$dir/xvfb.log")"

# Its own runtime folder keeps the accessibility bus's socket apart from other runs; its own
# home keeps the program's settings apart; the memory backend keeps the bus's settings apart.
export DISPLAY=":$(head -n1 "$dir/display")"
export XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config"
export GSETTINGS_BACKEND=memory QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
dbus-run-session -- true 2>/dev/null || skip "the session bus does not start"
if [ -n "$seed" ]; then
    # The table's own reading is checked here, at the normal pace; the deal by keys below plays
    # at the pace a reader gets.
    mkdir -p "$XDG_CONFIG_HOME/Sabilot"
    printf '[General]\nrelaxedPace=false\n' > "$XDG_CONFIG_HOME/Sabilot/Sabilot.conf"
    dbus-run-session -- /usr/bin/python3 "$here/table_atspi.py" --log "$dir/deal.log" \
        "$app" "$seed" "$dir/deal.log"
else
    dbus-run-session -- /usr/bin/python3 "$here/table_atspi.py" "$app"
fi
