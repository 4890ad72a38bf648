#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures every combination of the SABILOT_* options, each in a folder of its own under
# BUILD_DIR (default build/options): FUZZ=ON with clang, GUI=OFF where Qt cannot be found.
# Then builds the combination without the GUI, with its tests and benchmarks, checks that none
# of its programs links Qt, and runs its tests; and builds the game without Qt Multimedia.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${BUILD_DIR:-build/options}
rm -rf "$root"
mkdir -p "$root"

combos=()
for gui in ON OFF; do
    for tests in ON OFF; do
        for bench in ON OFF; do
            for fuzz in ON OFF; do
                for sanitize in ON OFF; do
                    for werror in ON OFF; do
                        combos+=("$gui $tests $bench $fuzz $sanitize $werror")
                    done
                done
            done
        done
    done
done

configure() {
    local gui=$1 tests=$2 bench=$3 fuzz=$4 sanitize=$5 werror=$6
    local dir="$root/gui$gui-tests$tests-bench$bench-fuzz$fuzz-sanitize$sanitize-werror$werror"
    local cxx=g++
    [ "$fuzz" = ON ] && cxx=clang++
    local noqt=()
    [ "$gui" = OFF ] && noqt=(-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
    if ! CXX=$cxx cmake -S . -B "$dir" -G Ninja -DSABILOT_GUI="$gui" -DSABILOT_TESTS="$tests" \
        -DSABILOT_BENCH="$bench" -DSABILOT_FUZZ="$fuzz" -DSABILOT_SANITIZE="$sanitize" \
        -DSABILOT_WERROR="$werror" "${noqt[@]}" >"$dir.log" 2>&1; then
        echo "does not configure: $dir (see $dir.log)" >&2
        tail -20 "$dir.log" >&2
        return 1
    fi
}
export -f configure
export root
printf '%s\n' "${combos[@]}" | xargs -P "$(nproc)" -L 1 bash -c 'configure "$@"' _
echo "${#combos[@]} combinations of the options configure"

noqt="$root/guiOFF-testsON-benchON-fuzzOFF-sanitizeOFF-werrorON"
cmake --build "$noqt"
for program in tools/sim/sabilot-sim tests/rules/rules_test tests/rules/sim_test \
    tests/cards/cards_test tests/network/gamefiles_test bench/rules_bench bench/strong_bench; do
    [ -x "$noqt/$program" ] || { echo "the build without the GUI lacks $program" >&2; exit 1; }
    if ldd "$noqt/$program" | grep -i qt; then
        echo "$program links Qt in the build without the GUI" >&2
        exit 1
    fi
done
echo "the build without the GUI links no Qt"
ctest --test-dir "$noqt" --output-on-failure -j "$(nproc)"

# The game where Qt Multimedia cannot be found: it builds, links no multimedia library and has
# no Sounds item.
nosounds="$root/guiON-nomultimedia"
cmake -S . -B "$nosounds" -G Ninja -DSABILOT_WERROR=ON -DSABILOT_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Multimedia=ON >"$nosounds.log"
cmake --build "$nosounds" --target sabilot table_test
if ldd "$nosounds/src/app/sabilot" | grep -i multimedia; then
    echo "the build without Qt Multimedia links it" >&2
    exit 1
fi
"$nosounds/tests/table/table_test" --gtest_filter='*Sound*'
echo "the build without Qt Multimedia has no sounds"
