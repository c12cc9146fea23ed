#!/usr/bin/env bash
# Builds Murmur and runs every test: unit, end-to-end over UDP on 127.0.0.1,
# the desktop client's widget tests (offscreen), and a short bounded run of
# each fuzz target under ASan/UBSan. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
murmur_install_deps test

jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURMUR_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
export QT_QPA_PLATFORM=offscreen
(cd build-test && ctest --output-on-failure -j"$jobs" --timeout 300)

if [ -x fuzz/run.sh ]; then
    fuzz/run.sh "${MURMUR_FUZZ_SECONDS:-20}"
fi
