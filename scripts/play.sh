#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds a release and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
# A player needs the game only: no tests, no benchmarks.
BUILD_DIR=build/release BUILD_TYPE=Release \
    CMAKE_OPTIONS="${CMAKE_OPTIONS:--DSABILOT_TESTS=OFF -DSABILOT_BENCH=OFF}" scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: start it with  xvfb-run -a build/release/src/app/sabilot" >&2
    exit 1
fi
exec build/release/src/app/sabilot "$@"
