#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build_dir=${BUILD_DIR:-build/test}
BUILD_DIR=$build_dir BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} scripts/build.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$PWD/tests/support/screen.json}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
