#!/usr/bin/env bash
# The layer order, checked: Game -> Editor -> engine subsystems -> Core and Math -> Platform, with
# the skeleton run-time to one side. Prints each include that crosses a layer the wrong way.
set -u
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/src" || exit 1
failures=0
passes=0
rule() {  # rule <description> <offending lines...>
  local what="$1" hits="$2"
  if [ -n "$hits" ]; then
    failures=$((failures + 1)); echo "FAILED: $what"; echo "$hits" | sed 's/^/    /'
  else
    passes=$((passes + 1)); echo "ok: $what"
  fi
}
includes() { grep -rnE '^\s*#\s*include' "$@" 2>/dev/null; }

rule "only the platform layer includes SDL, OpenAL or mpg123 headers" \
  "$(includes Engine Game main.cpp | grep -v '^Engine/Platform/' | grep -E '[<"](SDL2?/|SDL\.h|AL/|mpg123)')"
rule "the skeleton run-time includes nothing of the engine" \
  "$(includes Engine/Animation/Runtime | grep -E '"' | grep -vE '"Animation/Runtime/|"Rig[A-Za-z]*\.h"')"
rule "the engine never includes game headers" \
  "$(includes Engine | grep -E '"Game/')"
rule "the platform layer includes nothing above it" \
  "$(includes Engine/Platform | grep -E '"(Core|Math|Graphics|Animation|Resources|Physics|Audio|StateMachine|Editor)/')"
rule "only the main loop reaches into the editor from below it" \
  "$(includes Engine | grep -vE '^Engine/(Editor/|Core/KTZMainEngine\.cpp)' | grep -E '"Editor/')"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
