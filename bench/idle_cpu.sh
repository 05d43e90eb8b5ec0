#!/usr/bin/env bash
# CPU use of the idle frame loop: 600 frames (10 s at 60 per second) of the engine's own frame.
# Prints the benchmark line; CPU / Time is the share of one core, fps the frames per second.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${1:-$root/build/ktz_bench}"
run() { "$bench" --benchmark_filter=IdleFrameLoop --benchmark_counters_tabular=true; }
if [ -n "${DISPLAY:-}" ]; then run; else xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$(declare -f run); bench='$bench'; run"; fi
