#!/usr/bin/env bash
# Regenerates every committed skeleton (one description per *.json here) and the sprite atlas of the
# tests. Needs python3 and rsvg-convert (Debian package librsvg2-bin). The same descriptions give
# the same bytes, so a clean run leaves git with nothing to commit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for description in "$here"/*.json; do
  python3 "$here/make_skeleton.py" "$description"
done
python3 "$here/../atlas/make_test_sprites.py"
