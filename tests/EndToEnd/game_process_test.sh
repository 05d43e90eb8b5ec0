#!/usr/bin/env bash
# The game as a player starts it: the window, a second start, Alt+F4, and the fullscreen mode.
# Usage: game_process_test.sh <path to brakenfall> <source root>
set -u
game="$1"
source_root="$2"
if [ -z "${DISPLAY:-}" ] || ! command -v xwininfo >/dev/null || ! command -v xdotool >/dev/null; then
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
export XDG_RUNTIME_DIR="$work/run"   # a lock of our own, apart from any game the developer runs
mkdir -p "$XDG_RUNTIME_DIR"
export KTZ_REPORT=ignore
export ALSOFT_DRIVERS=null         # silent, whatever sound device the machine has

# The id of a mapped window captioned Brakenfall, from one query of the whole tree (a search that
# walks windows one by one can trip over windows other programs close meanwhile).
find_window() { xwininfo -root -tree 2>/dev/null | awk '/"Brakenfall"/ {print $1}' | while read -r w; do
  xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"; done | head -n 1; }
wait_for_window() {  # prints the window id once a window captioned Brakenfall is mapped
  for _ in $(seq 1 600); do
    id="$(find_window)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  { echo "--- no mapped Brakenfall window; the window tree:"; xwininfo -root -tree; } >&2
  return 1
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }
count_windows() { xwininfo -root -tree 2>/dev/null | awk '/"Brakenfall"/ {print $1}' | while read -r w; do
  xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"; done | wc -l; }

# 1. Editor mode (a data root without configuration): a 1920 x 1080 client area at (10, 10).
editor_root="$work/editor"
mkdir -p "$editor_root/data/Scenes" "$editor_root/GameData" "$editor_root/EditorData"
cp "$source_root/data/Scenes/"*.json "$editor_root/data/Scenes/"
(cd "$editor_root" && exec "$game") > "$work/first.log" 2>&1 &
first=$!
id="$(wait_for_window)"
check "window captioned Brakenfall opens" test -n "$id"
if [ -n "$id" ]; then
  check "editor window is 1920 x 1080 at (10, 10) (got $(geometry "$id"))" test "$(geometry "$id")" = "10 10 1920 1080"
fi

# 2. A second start exits at once with code 0 and opens no window.
(cd "$source_root" && timeout 20 "$game") > "$work/second.log" 2>&1
second=$?
check "second start exits with code 0 (got $second)" test "$second" -eq 0
check "second start opened no window" test "$(count_windows)" -eq 1

# 3. Alt+F4 ends the game with code 0.
if [ -n "$id" ]; then
  # Held as a person holds them: a key pressed and let go within one frame is never seen. On a
  # loaded machine a frame can outlast the hold, so a person would press again.
  xdotool mousemove 400 400
  sleep 0.3
  for attempt in 1 2 3; do
    xdotool keydown alt; sleep 0.3
    xdotool keydown F4; sleep 0.3
    xdotool keyup F4; sleep 0.1
    xdotool keyup alt
    for _ in $(seq 1 50); do kill -0 "$first" 2>/dev/null || break 2; sleep 0.1; done
  done
fi
for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$first" 2>/dev/null; then
  check "Alt+F4 ends the game" false
  kill "$first"
else
  wait "$first"; code=$?
  check "Alt+F4 ends the game with code 0 (got $code)" test "$code" -eq 0
fi

# 4. Player mode, started from a folder without data: the game finds the data root next to its
# executable, whose configuration switches the editor off: a borderless window over the display.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec "$game") > "$work/player.log" 2>&1 &
player=$!
id="$(wait_for_window)"
check "player window opens when started from another folder" test -n "$id"
if [ -n "$id" ] && grep -q '"editorActive": false' "$source_root/GameData/engine.config"; then
  screen="$(xwininfo -root | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print "0 0", w, h}')"
  sleep 0.5
  check "player window covers the display ($screen, got $(geometry "$id"))" test "$(geometry "$id")" = "$screen"
fi
kill "$player" 2>/dev/null
wait "$player" 2>/dev/null
check "player start reported nothing" test ! -s "$work/player.log"

if [ "$failures" -ne 0 ]; then
  echo "--- first.log"; cat "$work/first.log"; echo "--- player.log"; cat "$work/player.log"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
