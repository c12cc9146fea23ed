#!/usr/bin/env bash
# The desktop client under a flood, end to end: murmur-testzone sends 1,000
# public lines a second for 20 s, then 200 a second, over UDP on 127.0.0.1
# to the client drawn on a private Xvfb display (a real X server, as a user
# has). Prints lines shown, CPU per line, the lag at the end and the worst
# wait of the event loop.
#
#   bench/ui/flood_e2e.sh [BUILD_DIR] [SECONDS]     (default: build, 20)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_EACH="${2:-20}"
BENCH="$BUILD/bench/ui/ui_flood_e2e"
[ -x "$BENCH" ] || { echo "missing $BENCH (build with benchmarks on)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

# A display number nobody uses.
for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUM=":$n"; break; }; done
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY_NUM#:}" ] && break; sleep 0.1; done

status=0
for rate in 1000 200; do
  DISPLAY="$DISPLAY_NUM" QT_QPA_PLATFORM=xcb "$BENCH" "$rate" "$SECONDS_EACH" || status=1
done
exit $status
