#!/usr/bin/env bash
# The game started with the editor on, as a level designer starts it: the menu bar across the top
# and the scene drawn behind it through the editor camera.
# Usage: editor_process_test.sh <path to brakenfall> <source root>
set -u
game="$1"
source_root="$2"
if [ -z "${DISPLAY:-}" ] || ! command -v xwininfo >/dev/null || ! command -v xwd >/dev/null ||
   ! command -v python3 >/dev/null; then
  echo "no display or X tools: skipped"
  exit 77
fi

failures=0
passes=0
check() {  # check <description> <condition...>
  local what="$1"; shift
  if "$@"; then passes=$((passes + 1)); echo "ok: $what"; else failures=$((failures + 1)); echo "FAILED: $what"; fi
}

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
export KTZ_REPORT=ignore

# A copy of the data with the editor switched on and the demo scene as the editor's start scene.
root="$work/root"
mkdir -p "$root/GameData"
cp -r "$source_root/data" "$source_root/EditorData" "$root/"
cp -r "$source_root/GameData/Languages" "$root/GameData/" 2>/dev/null
cat > "$root/GameData/engine.config" <<'CONFIG'
{ "editorActive": true, "graphics": { "lightingEnabled": 0, "LightingAmbiant": [1.0, 1.0, 1.0, 1.0] } }
CONFIG
cp "$source_root/data/Scenes/Demo.json" "$root/data/Scenes/Default Scene.json"

find_window() { xwininfo -root -tree 2>/dev/null | awk '/"Brakenfall"/ {print $1}' | while read -r w; do
  xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"; done | head -n 1; }
(cd "$root" && exec "$game") > "$work/editor.log" 2>&1 &
pid=$!
id=""
for _ in $(seq 1 600); do id="$(find_window)"; [ -n "$id" ] && break; sleep 0.1; done
check "editor window opens" test -n "$id"
if [ -n "$id" ]; then
  sleep 3 # a few frames, even on a loaded machine
  # Start, then Stop, as a person clicks them in the menu bar (their places in the bar at the
  # GUI's default font): the scene is saved, played, and reloaded from the save.
  click() { xdotool mousemove --window "$id" "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.5; }
  if command -v xdotool >/dev/null; then
    click 116 9
    check "Start saves the scene for Stop" test -s "$root/data/Scenes/TemporalSave.json"
    click 214 9
    sleep 1
  fi
  xwd -silent -id "$id" > "$work/shot.xwd"
  # Reads the dump (ZPixmap, 24 or 32 bits a pixel) and judges two bands: the top rows (the menu
  # bar: GUI grey, with lighter text) and the middle of the window (the scene: several colours).
  verdict="$(python3 - "$work/shot.xwd" "$work/shot.ppm" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
bo = h[7]  # byte order: 0 LSB first
pixels = data[header_size + ncolors * 12:]
step = bpp // 8
def px(x, y):
    o = y * bpl + x * step
    b = pixels[o:o + step]
    v = int.from_bytes(b, 'little' if bo == 0 else 'big')
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)
with open(sys.argv[2], 'wb') as out:
    out.write(b'P6 %d %d 255\n' % (width, height))
    out.write(bytes(c for y in range(height) for x in range(width) for c in px(x, y)))
bar = [px(x, 8) for x in range(0, min(width, 1900), 3)]
grey = sum(1 for r, g, b in bar if abs(r - g) < 8 and abs(g - b) < 12 and 20 <= r <= 80)
scene = {px(x, y) for y in range(height // 4, height * 3 // 4, 7) for x in range(0, width, 7)}
print('bar' if grey > len(bar) // 2 else 'nobar', 'scene' if len(scene) >= 4 else 'noscene', len(scene))
PY
)"
  echo "screenshot: $verdict (kept as $work/shot.ppm while the test runs)"
  check "the menu bar is drawn across the top" test "${verdict%% *}" = "bar"
  check "the scene is drawn behind the editor" grep -q ' scene' <<<"$verdict"
  [ -n "${KTZ_SHOT:-}" ] && cp "$work/shot.ppm" "$KTZ_SHOT"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$failures" -ne 0 ]; then echo "--- editor.log"; cat "$work/editor.log"; fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
