#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into BUILD_DIR (default build/release) with BUILD_TYPE (default Release).
# Extra CMake options come from CMAKE_OPTIONS.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_OPTIONS:-}
cmake --build "$build_dir"
