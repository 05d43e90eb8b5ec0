#!/usr/bin/env bash
# Regenerates every committed skeleton (one description per *.json here) and the sprite atlas of the
# tests. Needs python3 and rsvg-convert (Debian package librsvg2-bin, installed by tools/content.sh).
#   tools/skeletons/make_all.sh         regenerate in place
#   tools/skeletons/make_all.sh check   regenerate into a temporary folder and compare byte for byte
#                                       with the committed files (1 on a difference, 77 when a tool
#                                       is missing)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
py=/usr/bin/python3
mode="${1:-generate}"

if [ ! -x "$py" ] || ! command -v rsvg-convert >/dev/null; then
  echo "python3 or rsvg-convert (librsvg2-bin) is not installed"
  [ "$mode" = check ] && exit 77
  exit 1
fi

root="$repo"
if [ "$mode" = check ]; then
  root="$(mktemp -d)"
  trap 'rm -rf "$root"' EXIT
fi
written=()
for description in "$here"/*.json; do
  while read -r f; do written+=("$f"); done < <("$py" "$here/make_skeleton.py" "$description" --root "$root")
done
while read -r f; do written+=("$f"); done < <("$py" "$here/../atlas/make_test_sprites.py" "$root")

if [ "$mode" = check ]; then
  status=0
  for f in "${written[@]}"; do
    if ! cmp -s "$root/$f" "$repo/$f"; then
      echo "differs from a fresh run: $f"
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "${#written[@]} generated files equal the committed ones"
  exit $status
fi
printf '%s\n' "${written[@]}"
