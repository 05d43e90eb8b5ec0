#!/usr/bin/env bash
# One entry point for players and developers on Debian 12:
#   tools/brakenfall.sh run    install what is missing, build, start the game
#   tools/brakenfall.sh test   install what is missing, build, run every test (under Xvfb without a display)
#   tools/brakenfall.sh build  install what is missing and build only
#   tools/brakenfall.sh sanitize   the tests built with the address and undefined-behaviour sanitizers
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KTZ_BUILD_DIR:-$root/build}"
mode="${1:-run}"

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libglew-dev libgl-dev libimgui-dev nlohmann-json3-dev libstb-dev
  libopenal-dev libmpg123-dev
  python3 lame
  fonts-quicksand
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri x11-utils xdotool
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

build_all() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KTZ_CMAKE_ARGS:-}
  cmake --build "$build" --parallel "$jobs"
}

with_display() {
  if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then
    "$@"
  elif [ -n "${DISPLAY:-}" ] && ! command -v xdpyinfo >/dev/null 2>&1; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
  fi
}

install_missing
build_all

case "$mode" in
  run)
    cd "$root"
    exec "$build/brakenfall"
    ;;
  test)
    cd "$build"
    export KTZ_REPORT="${KTZ_REPORT:-ignore}"
    export LIBGL_ALWAYS_SOFTWARE=1
    with_display ctest --output-on-failure --timeout 600 -j "$(nproc 2>/dev/null || echo 2)"
    ;;
  build) ;;
  sanitize)
    asan="${KTZ_BUILD_DIR:-$root/build}-sanitize"
    cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKTZ_SANITIZE=ON -DKTZ_BUILD_BENCH=OFF
    cmake --build "$asan" --parallel "$(nproc 2>/dev/null || echo 2)"
    cd "$asan"
    export KTZ_REPORT="${KTZ_REPORT:-ignore}" LIBGL_ALWAYS_SOFTWARE=1
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The GL driver keeps allocations the leak checker cannot attribute (generated code), so the
    # tests that open a GL context run with leak checking off; everything else runs with it on.
    with_display ctest --output-on-failure --timeout 900 -j "$(nproc 2>/dev/null || echo 2)" -E '^Render|^GameProcess'
    ASAN_OPTIONS=detect_leaks=0 with_display ctest --output-on-failure --timeout 900 -j "$(nproc 2>/dev/null || echo 2)" -R '^Render|^GameProcess'
    ;;
  *) echo "usage: $0 [run|test|build|sanitize]" >&2; exit 2 ;;
esac
