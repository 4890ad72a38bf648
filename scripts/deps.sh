#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Sabilot needs on Debian 12 for one use; does nothing when all of it is there.
#
#   scripts/deps.sh play      build and run the game
#   scripts/deps.sh package   and make and check the Debian package
#   scripts/deps.sh test      and every test, benchmark, fuzzer and check that CI runs
set -euo pipefail

play=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev
    # The signatures of the moves in a network game.
    libssl-dev
    # Speak Moves; the speech headers include one of qt6-declarative-dev without depending on it.
    qt6-speech-dev qt6-declarative-dev qt6-speech-flite-plugin
    # Sounds; the library plays through a PulseAudio server (or PipeWire's) and ships its plugins.
    qt6-multimedia-dev
    fonts-comic-neue fonts-dejavu-core fonts-dejavu-extra
)
package=(
    "${play[@]}"
    dpkg-dev file desktop-file-utils appstream
)
test=(
    "${package[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    chromium
    xvfb xauth xdotool imagemagick
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    # A sound server with a null sink for the tests of speech and sounds.
    pulseaudio
    # A passthrough folder that delays every operation, for the slow-folder deal.
    python3-fusepy
    # Machines in network namespaces of the tests' own, each behind a delaying switch: a real
    # Samba share with its FUSE client, and folders Syncthing keeps in step.
    samba smbnetfs fuse3 syncthing vde-switch vde-wirefilter iproute2 iputils-ping strace
)

case "${1:-}" in
play) packages=("${play[@]}") ;;
package) packages=("${package[@]}") ;;
test) packages=("${test[@]}") ;;
*)
    echo "usage: $0 play|package|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A server installed here must not start on the machine itself: the tests start their own.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${sudo[@]}" chmod +x /usr/sbin/policy-rc.d
    trap '"${sudo[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
fi
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
