#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build_dir=${BUILD_DIR:-build/test}
BUILD_DIR=$build_dir BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} scripts/build.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$PWD/tests/support/screen.json}
# CTEST_SKIP_LABEL leaves out the tests of one label (CI runs the real-share tests once).
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600 \
    ${CTEST_SKIP_LABEL:+--label-exclude "$CTEST_SKIP_LABEL"}
