#!/usr/bin/env bash
# What an idle connected client costs: murmur-cli in line mode and the
# desktop client (on a private Xvfb display when Xvfb is installed, else
# Qt's offscreen platform), each logged in to murmur-testzone on 127.0.0.1
# and sitting in its arena with nobody talking. Prints CPU as a share of one
# core and wake-ups per second (context switches) beside the goal.
# The full-screen terminal client has its own run in bench/cli.
#
#   bench/idle_clients.sh [BUILD_DIR] [SECONDS]     (default: build, 30)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
SECS="${2:-30}"
ZONE="$BUILD/tools/testzone/murmur-testzone"
CLI="$BUILD/murmur-cli"
GUI="$BUILD/src/ui/murmur"
[ -x "$ZONE" ] && [ -x "$CLI" ] || { echo "build murmur-cli and murmur-testzone in $BUILD first" >&2; exit 1; }

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ticks() {  # user + system CPU of a process, in clock ticks
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
switches() {  # voluntary + involuntary context switches: one per wake-up
  awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"
}
# Waits until FILE holds TEXT, for at most 15 s.
wait_for() {
  for _ in $(seq 150); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "no \"$2\" in $1" >&2
  return 1
}
measure() {  # NAME PID
  local t0 s0 t1 s1 hz
  hz=$(getconf CLK_TCK)
  sleep 2  # let the arena entry settle
  t0=$(ticks "$2"); s0=$(switches "$2")
  sleep "$SECS"
  t1=$(ticks "$2"); s1=$(switches "$2")
  awk -v n="$1" -v t=$((t1 - t0)) -v s=$((s1 - s0)) -v hz="$hz" -v secs="$SECS" 'BEGIN {
    printf "%-40s %8.3f%%  %8.1f   < 0.1%%, a few a second\n", n, 100 * t / hz / secs, s / secs }'
}

mkfifo "$WORK/zone.in"
"$ZONE" --port 0 <"$WORK/zone.in" >"$WORK/zone.out" 2>&1 &
PIDS+=($!)
exec 3>"$WORK/zone.in"
wait_for "$WORK/zone.out" "listening"
PORT=$(sed -n "s/^listening 127.0.0.1:\([0-9]*\)/\1/p" "$WORK/zone.out" | head -1)

echo "idle connected clients against murmur-testzone on 127.0.0.1:$PORT, ${SECS} s each"
printf "%-40s %9s  %8s   %s\n" "client" "CPU" "wakes/s" "goal"

# Line mode: standard input stays open and silent.
mkdir -p "$WORK/cli"
mkfifo "$WORK/cli.in"
"$CLI" --plain --dir "$WORK/cli" --zone "127.0.0.1:$PORT" --name "Idle Line" <"$WORK/cli.in" >"$WORK/cli.out" 2>&1 &
CLIPID=$!
PIDS+=($CLIPID)
exec 4>"$WORK/cli.in"
wait_for "$WORK/zone.out" "name=Idle Line"
measure "murmur-cli, line mode" "$CLIPID"
exec 4>&-

if [ -x "$GUI" ]; then
  display=""
  if command -v Xvfb >/dev/null; then
    for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  fi
  mkdir -p "$WORK/gui"
  if [ -n "$display" ]; then
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$GUI" --dir "$WORK/gui" --zone "127.0.0.1:$PORT" --name "Idle Desk" >"$WORK/gui.out" 2>&1 &
    label="murmur (desktop, Xvfb)"
  else
    QT_QPA_PLATFORM=offscreen "$GUI" --dir "$WORK/gui" --zone "127.0.0.1:$PORT" --name "Idle Desk" >"$WORK/gui.out" 2>&1 &
    label="murmur (desktop, offscreen)"
  fi
  GUIPID=$!
  PIDS+=($GUIPID)
  wait_for "$WORK/zone.out" "name=Idle Desk"
  measure "$label" "$GUIPID"
fi
