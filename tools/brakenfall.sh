#!/usr/bin/env bash
# One entry point for players and developers on Debian 12:
#   tools/brakenfall.sh run    install what is missing, build, start the game
#   tools/brakenfall.sh test   install what is missing, build, run every test (under Xvfb without a display)
#   tools/brakenfall.sh build  install what is missing and build only
#   tools/brakenfall.sh sanitize   the tests built with clang and the address and undefined-behaviour
#                                  sanitizers (the same build holds the fuzz targets)
#   tools/brakenfall.sh clang      build everything, tests and benchmarks included, with clang
#   tools/brakenfall.sh fuzz [SECONDS] [TARGET...]
#                                  build the fuzz targets (clang, libFuzzer, sanitizers) and run each
#                                  for SECONDS (default 30) on its seeds; fails on any crash, leak,
#                                  input slower than 2 s, or report that does not name the file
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
  clang libclang-rt-14-dev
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

# The fuzz targets and their seeds (tests/fuzz/seeds.txt); the corpus grows in the build folder.
# One clang build with the address and undefined-behaviour sanitizers and the fuzzer's coverage
# instrumentation: the sanitizer tests, the project's clang build and the fuzz targets all come
# from it (at -O1, so that fuzzing is quick enough and a slow input means a slow reader).
sanitized="${KTZ_BUILD_DIR:-$root/build}-sanitize"
build_sanitized() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DKTZ_SANITIZE=ON -DKTZ_FUZZ=ON
  cmake --build "$sanitized" --parallel "$(nproc 2>/dev/null || echo 2)"
}

# The fuzz targets and their seeds (tests/fuzz/seeds.txt); the corpus grows in the build folder.
run_fuzz() {
  local seconds="$1"
  shift
  local fuzz="$sanitized" failed=()
  build_sanitized
  export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export KTZ_REPORT=ignore
  shopt -s nullglob
  local target dict seeds pattern kind file
  while read -r target dict seeds; do
    [[ -z "$target" || "$target" == \#* ]] && continue
    if [ $# -gt 0 ] && [[ " $* " != *" $target "* ]]; then continue; fi
    local corpus="$fuzz/corpus/$target" out="$fuzz/findings/$target"
    mkdir -p "$corpus" "$out"
    local -a patterns
    read -ra patterns <<<"$seeds" # split only: the globs expand below, against the project root
    for pattern in "${patterns[@]}"; do
      kind=""
      case "$pattern" in png:*) kind='\x00' pattern="${pattern#png:}" ;; jpg:*) kind='\x01' pattern="${pattern#jpg:}" ;; esac
      for file in "$root"/$pattern; do
        local seed="$corpus/seed-$(basename "$file")"
        if [ -n "$kind" ]; then { printf "$kind"; cat "$file"; } >"$seed"; else cp "$file" "$seed"; fi
      done
    done
    echo "== $target: ${seconds}s on $(ls "$corpus" | wc -l) inputs"
    rm -f "$out/reason.txt"
    local status=0
    KTZ_FUZZ_LOG="$out/reason.txt" "$fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=2 \
      -rss_limit_mb=2048 -dict="$root/tests/fuzz/$dict" -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$out/" "$corpus" >"$out/log.txt" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|peak_rss_mb)' "$out/log.txt" || true
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$out/log.txt"
      [ -f "$out/reason.txt" ] && cat "$out/reason.txt"
      failed+=("$target")
    fi
  done <"$root/tests/fuzz/seeds.txt"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $fuzz/findings/)" >&2
    return 1
  fi
}

install_missing
case "$mode" in
  fuzz | clang) ;;
  *) build_all ;;
esac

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
    build_sanitized
    asan="$sanitized"
    cd "$asan"
    export KTZ_REPORT="${KTZ_REPORT:-ignore}" LIBGL_ALWAYS_SOFTWARE=1
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The GL driver keeps allocations the leak checker cannot attribute (generated code), so the
    # tests that open a GL context (suites named Render... or ...Render) run with leak checking
    # off; everything else runs with it on.
    gl_tests='^Render|^[A-Za-z]*Render\.|^GameProcess'
    with_display ctest --output-on-failure --timeout 900 -j "$(nproc 2>/dev/null || echo 2)" -E "$gl_tests"
    ASAN_OPTIONS=detect_leaks=0 with_display ctest --output-on-failure --timeout 900 -j "$(nproc 2>/dev/null || echo 2)" -R "$gl_tests"
    ;;
  clang)
    clangbuild="${KTZ_BUILD_DIR:-$root/build}-clang"
    CC=clang CXX=clang++ cmake -S "$root" -B "$clangbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$clangbuild" --parallel "$(nproc 2>/dev/null || echo 2)"
    ;;
  fuzz)
    shift
    seconds="${1:-30}"
    [ $# -gt 0 ] && shift
    run_fuzz "$seconds" "$@"
    ;;
  *) echo "usage: $0 [run|test|build|sanitize|clang|fuzz [SECONDS] [TARGET...]]" >&2; exit 2 ;;
esac
