#!/usr/bin/env bash
# Copies the game's font into data/Fonts under the file name the engine looks for, with its
# licence. The font is Quicksand Regular from Debian's fonts-quicksand (SIL Open Font Licence 1.1,
# which allows redistribution; the font is copied unchanged, only the file is named for the game).
# It was chosen because all 383 baked characters (Latin-1 and Latin Extended-A) fit the
# 1024 x 1024 atlas at 96 pixels, which wider rounded fonts (Comfortaa) do not.
# Run again after a package update; the copies are committed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source_font=/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf
source_doc=/usr/share/doc/fonts-quicksand
if [ ! -f "$source_font" ]; then
  echo "fonts-quicksand is not installed (tools/brakenfall.sh build installs it)" >&2
  exit 1
fi
mkdir -p "$root/data/Fonts"
cp "$source_font" "$root/data/Fonts/Virizaro_game-Regular.ttf"
{
  echo "data/Fonts/Virizaro_game-Regular.ttf is Quicksand Regular, unchanged, from the Debian package"
  echo "fonts-quicksand $(dpkg-query -W -f='${Version}' fonts-quicksand 2>/dev/null || echo '(version unknown)')."
  echo "Its copyright and licence, as the package states them:"
  echo
  sed -n '/^Files: \*/,/^Files: debian/p' "$source_doc/copyright" | sed '$d' | sed 's/^ \.$//; s/^ //'
} > "$root/data/Fonts/Virizaro_game-Regular.LICENSE.txt"
echo "copied $(basename "$source_font") to data/Fonts/Virizaro_game-Regular.ttf"
