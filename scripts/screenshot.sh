#!/usr/bin/env bash
# Takes docs/screenshot.png: the desktop client connected to the test zone in
# its demo mode, with players in the list and coloured chat in the view.
#
#   scripts/screenshot.sh [BUILD_DIR]      (default: build)
#
# Needs Xvfb and ImageMagick (import). Everything runs in a temporary
# directory and on a private X display; nothing of the user's is touched.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
MURMUR="$BUILD/src/ui/murmur"
TESTZONE="$BUILD/tools/testzone/murmur-testzone"
OUT="$ROOT/docs/screenshot.png"
DISPLAY_NUM="${SCREENSHOT_DISPLAY:-:97}"
WIDTH=860
HEIGHT=560

for tool in "$MURMUR" "$TESTZONE"; do
  [ -x "$tool" ] || { echo "missing $tool (build murmur and murmur-testzone first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v import >/dev/null || { echo "ImageMagick (import) is not installed" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is not installed" >&2; exit 1; }

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Waits up to $2 seconds for a line matching $1 in the zone's event log.
wait_for() {
  local pattern="$1" seconds="$2" i
  for ((i = 0; i < seconds * 10; i++)); do
    grep -qE "$pattern" "$WORK/zone.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for: $pattern" >&2
  cat "$WORK/zone.log" >&2
  return 1
}

# The test zone, reading commands from a pipe this script keeps open.
mkfifo "$WORK/zone.in"
"$TESTZONE" --demo --port 0 --timeout 0 < "$WORK/zone.in" > "$WORK/zone.log" 2>&1 &
PIDS+=($!)
exec 3> "$WORK/zone.in"
wait_for '^listening 127\.0\.0\.1:[0-9]+' 10
PORT="$(sed -nE 's/^listening 127\.0\.0\.1:([0-9]+).*/\1/p' "$WORK/zone.log" | head -1)"

# A configuration for this run: name, the zone, auto-connect, time stamps.
python3 - "$WORK/Murmur2BE.cfg" "$PORT" <<'PY'
import struct, sys, zlib
path, port = sys.argv[1], int(sys.argv[2])
rec = bytearray(724)
key = b"Qw7#pL2v!Zr9+xT4&mN6^bH1*cJ8%dK3"
def text(offset, size, value):
    data = value.encode("latin-1")
    rec[offset:offset + size] = data + bytes(size - len(data))
struct.pack_into("<H", rec, 0, 272)
text(2, 33, "Visitor")
pw = b"demo".ljust(32, b"\0")
rec[35:67] = bytes(a ^ b for a, b in zip(pw, key))
text(504, 101, "Murmur Demo Zone")
text(605, 21, "127.0.0.1")
struct.pack_into("<H", rec, 626, port)
rec[628] = 1  # AutoConnect
rec[629] = 1  # StaffCommands
rec[630] = 1  # TimeStamps
text(632, 33, "DejaVu Sans")
struct.pack_into("<iiB", rec, 668, 9, 700, 0)
colours = [0x0000FF00, 0x00FFA0A0, 0x00FFA0A0, 0x0000FFFF, 0x00FFA0A0, 0x0000FF00,
           0x000000FF, 0x0000FF00, 0x000000FF, 0x000080FF, 0x00FFFFFF]
struct.pack_into("<11I", rec, 680, *colours)
with open(path, "wb") as f:
    f.write(rec + struct.pack("<I", zlib.crc32(bytes(rec)) & 0xFFFFFFFF))
PY

Xvfb "$DISPLAY_NUM" -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for ((i = 0; i < 50; i++)); do [ -e "/tmp/.X11-unix/X${DISPLAY_NUM#:}" ] && break; sleep 0.1; done

DISPLAY="$DISPLAY_NUM" QT_QPA_PLATFORM=xcb "$MURMUR" --dir "$WORK" > "$WORK/murmur.log" 2>&1 &
MURMUR_PID=$!
PIDS+=($MURMUR_PID)
wait_for '^arena [0-9]+ ' 20
sleep 1

# Ids of the scripted players, from the zone's event lines.
id_of() { sed -nE "s/^player ([0-9]+) added name=$1 .*/\1/p" "$WORK/zone.log" | head -1; }
AVA="$(id_of Ava)"; BRICK="$(id_of Brick)"; QUILL="$(id_of Quill)"
AVA="${AVA:-32768}"; BRICK="${BRICK:-32769}"; QUILL="${QUILL:-32770}"
CLIENT_ID="$(sed -nE 's/^arena 1 name=.* id=([0-9]+).*/\1/p' "$WORK/zone.log" | head -1)"

say() { echo "$*" >&3; sleep 0.25; }
say "chat 2 $AVA hi all, anyone up for a game of 2v2 later?"
say "chat 2 $BRICK welcome, Visitor! the scripted players here answer private messages too"
say "chat 2 $BRICK sure, after this round. check www.example.org/ladder for the brackets"
say "chat 3 $BRICK team: hold the flag room, I'll take the left side"
say "chat 9 $QUILL 1:Quill> channel one is quiet today"
say "chat 5 $AVA psst, want to join our squad?"
say "chat 0 ${CLIENT_ID:-0} Arena: the next round starts in 60 seconds"
say "chat 4 $AVA frequency chat: meet at the top base"
say "chat 7 0 (Nomad)>hello from another zone"
say "chat 8 0 Server: this zone restarts for maintenance at 04:00"
say "chat 2 $QUILL gg everyone"
sleep 2

mkdir -p "$(dirname "$OUT")"
# The window's place on the (undecorated) screen, found by its title, which
# names the player while connected; then the screen cut to it.
TITLE="$(DISPLAY="$DISPLAY_NUM" xwininfo -root -tree | sed -nE 's/.*"(Visitor - [^"]* - Murmur)".*/\1/p' | head -1)"
GEOMETRY="$(DISPLAY="$DISPLAY_NUM" xwininfo -name "${TITLE:-Murmur2 Brisk Edition}" 2>/dev/null |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
       END {if (w) printf "%dx%d+%d+%d", w, h, x, y}')"
DISPLAY="$DISPLAY_NUM" import -window root ${GEOMETRY:+-crop "$GEOMETRY"} +repage "$OUT"
echo "wrote $OUT"
