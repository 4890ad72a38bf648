#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a release, makes the Debian package sabilot_<version>_<arch>.deb in BUILD_DIR (default
# build/release) and checks it: the files it holds, the desktop entry and metainfo as installed,
# and that apt can resolve its dependencies. Extra CMake options come from CMAKE_OPTIONS.
# With --install (for a throwaway machine) it also installs the package, starts both programs
# from /usr/bin and removes it again.
set -euo pipefail
install=false
case "${1:-}" in
"") ;;
--install) install=true ;;
*)
    echo "usage: $0 [--install]" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/.."
scripts/deps.sh package
build_dir=${BUILD_DIR:-build/release}
BUILD_DIR=$build_dir BUILD_TYPE=Release \
    CMAKE_OPTIONS="${CMAKE_OPTIONS:--DSABILOT_TESTS=OFF -DSABILOT_BENCH=OFF}" scripts/build.sh

rm -f "$build_dir"/sabilot_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/sabilot_*.deb)
deb=${debs[0]}
[ ${#debs[@]} -eq 1 ] && [ -f "$deb" ] || { echo "package.sh: no single package made" >&2; exit 1; }

id=io.github.sabilot.Sabilot
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for f in usr/bin/sabilot usr/bin/sabilot-sim \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/64x64/apps/sabilot.png \
    usr/share/icons/hicolor/256x256/apps/sabilot.png \
    usr/share/icons/hicolor/scalable/apps/sabilot.svg; do
    grep -qx "\./$f" <<<"$contents" || { echo "package.sh: $deb lacks /$f" >&2; exit 1; }
done

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
# desktop-file-validate prints its warnings but exits 0 on them: any output fails.
out=$(desktop-file-validate "$tree/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$out" ] || { echo "$out" >&2; exit 1; }
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$tree/usr/share/metainfo/$id.metainfo.xml" ||
    { echo "package.sh: the metainfo has no release $version" >&2; exit 1; }

# Resolves the dependencies against the machine's package lists without installing.
if ! apt-get install --simulate "$(realpath "$deb")" >"$tree/apt.log" 2>&1; then
    cat "$tree/apt.log" >&2
    exit 1
fi
echo "$deb: $(dpkg-deb -f "$deb" Depends)"

if $install; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get install -y --no-install-recommends "$(realpath "$deb")"
    trap '"${sudo[@]}" apt-get remove -y sabilot >/dev/null; rm -rf "$tree"' EXIT
    /usr/bin/sabilot-sim play --deals 2 --seed 1 >/dev/null
    # The game runs until it is stopped: still running after a few seconds is a pass.
    rc=0
    QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/sabilot 2>/dev/null || rc=$?
    [ $rc -eq 124 ] || { echo "package.sh: /usr/bin/sabilot exited with $rc" >&2; exit 1; }
    echo "installed, started and removed again"
fi
