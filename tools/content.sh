#!/usr/bin/env bash
# Regenerates the game's content from the generators under tools/ (Debian 12):
#   tools/content.sh [generate [GROUP]...]
#                               install what the generators need, regenerate every output in place
#                               (every group, or the groups named)
#   tools/content.sh check [art|audio|music|skeletons]...
#                               regenerate into a temporary folder and compare byte for byte with
#                               the committed files (exit 1 on a difference, 77 when a generator's
#                               tool is missing); with no group named, every group is checked
#   tools/content.sh measure    print the length, peak and loudness of every committed sound
#
# Groups: art (images, editor icons, contact sheets of both under docs/), audio (effects), music,
# skeletons (the characters' skeletons in data/Spine and their contact sheets under docs/).
# The character parts themselves go to build/content/parts (KTZ_PARTS_DIR overrides it).
# The generators' packages are installed here only: a player or the tests do not need them.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-generate}"
[ $# -gt 0 ] && shift
py=/usr/bin/python3

packages=(
  python3 python3-numpy python3-scipy python3-mido
  librsvg2-bin fonts-dejavu-core
  fluidsynth fluid-soundfont-gm lame
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Prints what a group needs that is not there (empty when it can run).
missing_tools() {
  local group="$1" need=()
  case "$group" in
    art)
      command -v rsvg-convert >/dev/null || need+=("rsvg-convert (librsvg2-bin)")
      fc-list 2>/dev/null | grep -q "DejaVu Sans" || need+=("DejaVu Sans (fonts-dejavu-core)")
      ;;
    skeletons)
      command -v rsvg-convert >/dev/null || need+=("rsvg-convert (librsvg2-bin)")
      fc-list 2>/dev/null | grep -q "DejaVu Sans" || need+=("DejaVu Sans (fonts-dejavu-core)")
      ;;
    audio | music)
      "$py" -c "import numpy, scipy" 2>/dev/null || need+=("numpy and scipy (python3-numpy, python3-scipy)")
      command -v lame >/dev/null || need+=("lame")
      ;;
  esac
  if [ "$group" = music ]; then
    "$py" -c "import mido" 2>/dev/null || need+=("mido (python3-mido)")
    command -v fluidsynth >/dev/null || need+=("fluidsynth")
    [ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || need+=("the GM soundfont (fluid-soundfont-gm)")
  fi
  [ -x "$py" ] || need+=("$py")
  echo "${need[*]:-}"
}

# generate <group> <output root>: writes the group's files under the root, at their repository paths.
generate() {
  local group="$1" out="$2"
  case "$group" in
    art)
      # The engine's default texture and the demo scene's images have small generators of
      # their own that write to paths relative to the folder they run in.
      mkdir -p "$out/data/Images"
      (cd "$out" && "$py" "$root/tools/make_default_image.py" && "$py" "$root/tools/make_demo_images.py")
      "$py" "$root/tools/art/images.py" "$out"
      # The character parts are not committed: the skeleton generator packs them into atlas
      # pages. They are written to $parts_dir for it, and only the contact sheet is kept here.
      "$py" "$root/tools/art/characters.py" "$parts_dir" --sheet "$out/docs/character-parts.png"
      "$py" "$root/tools/art/sheet.py" "$out/docs/images.png" "Images (data/Images, EditorData)" \
        "$out"/data/Images/*.png "$out"/EditorData/*.png
      ;;
    audio) "$py" "$root/tools/audio/effects.py" "$out/data/Audio" ;;
    music) "$py" "$root/tools/audio/music.py" "$out/data/Audio" ;;
    skeletons)
      # Draws the parts itself (into a folder of its own), so it runs without the art group.
      "$py" "$root/tools/skeletons/characters/make_characters.py" --root "$out" >/dev/null
      for json in "$out"/data/Spine/{Pimlet,Enemies,HealthBar,BlockBubble,Impact}/*.json; do
        "$py" "$root/tools/skeletons/characters/sheet.py" "$out/docs/skeleton-$(basename "$json" .json).png" "$json"
      done
      ;;
  esac
}

groups=(art audio music skeletons)
parts_dir="${KTZ_PARTS_DIR:-$root/build/content/parts}"

case "$mode" in
  generate)
    [ $# -gt 0 ] && groups=("$@")
    install_missing
    for g in "${groups[@]}"; do
      echo "Generating $g"
      generate "$g" "$root"
    done
    ;;
  check)
    [ $# -gt 0 ] && groups=("$@")
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    parts_dir="$tmp/parts"
    for g in "${groups[@]}"; do
      need="$(missing_tools "$g")"
      if [ -n "$need" ]; then
        echo "SKIPPED: the $g generators need $need (tools/content.sh installs them)"
        exit 77
      fi
    done
    for g in "${groups[@]}"; do generate "$g" "$tmp/$g"; done
    rm -rf "$parts_dir"
    failures=0
    count=0
    for g in "${groups[@]}"; do
      while IFS= read -r -d '' f; do
        rel="${f#"$tmp/$g/"}"
        count=$((count + 1))
        if [ ! -f "$root/$rel" ]; then
          echo "FAILED: $rel is generated but not committed"
          failures=$((failures + 1))
        elif ! cmp -s "$f" "$root/$rel"; then
          echo "FAILED: $rel differs from a fresh run of the $g generators"
          failures=$((failures + 1))
        fi
      done < <(find "$tmp/$g" -type f -print0 | sort -z)
    done
    if [ "$count" -eq 0 ]; then
      echo "FAILED: the generators wrote nothing"
      exit 1
    fi
    [ "$failures" -eq 0 ] && echo "ok: $count generated files equal the committed ones (${groups[*]})"
    [ "$failures" -eq 0 ]
    ;;
  measure)
    "$py" "$root/tools/audio/measure.py" "$root"/data/Audio/*.mp3
    ;;
  *)
    echo "usage: $0 [generate | check [art|audio|music|skeletons]... | measure]" >&2
    exit 2
    ;;
esac
