#!/bin/sh
# Runs each fuzz target for N seconds (default 600), all at once, and prints per target the
# executions, the executions a second, the coverage and the findings. Builds the fuzz programs
# first (clang++, in build-fuzz unless FUZZ_BUILD says otherwise).
#
#   bench/fuzz_long.sh [SECONDS] [OUTPUT_DIR]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBEX_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target fuzz_programs >/dev/null
exec tests/fuzz/run_fuzz.sh "$build" "$seconds" "${2:-}" 64
