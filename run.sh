#!/usr/bin/env bash
# Builds Murmur (installing what is missing) and starts it: the desktop
# client when a display is there, else murmur-cli in this terminal. With no
# zone configured and none given, a local demo zone is started to talk to.
# Options are passed to the client: --dir DIR, --zone HOST:PORT, --name NAME,
# --arena NAME (murmur-cli --help lists them all).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
murmur_install_deps build

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMURMUR_TESTS=OFF -DMURMUR_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target murmur-cli murmur-testzone $( [ -f src/ui/CMakeLists.txt ] && echo murmur ) >/dev/null

args=("$@")
zone=$(./build/murmur-cli --show-zone "${args[@]}" 2>/dev/null || true)
demo_pid=""
cleanup() { [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "$zone" ]; then
    out=$(mktemp)
    ./build/tools/testzone/murmur-testzone --demo --port 0 >"$out" 2>/dev/null &
    demo_pid=$!
    for _ in $(seq 100); do grep -q '^listening ' "$out" && break; sleep 0.05; done
    zone=$(sed -n 's/^listening //p' "$out" | head -n1)
    [ -n "$zone" ] || { echo "The demo zone did not start." >&2; exit 1; }
    echo "No zone configured: connecting to a local demo zone on $zone (give one with --zone HOST:PORT)."
    args+=(--zone "$zone")
    printf '%s\n' "${args[@]}" | grep -qx -- '--name' || args+=(--name "Newcomer")
fi

if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x build/src/ui/murmur ]; then
    ./build/src/ui/murmur "${args[@]}"
else
    ./build/murmur-cli "${args[@]}"
fi
