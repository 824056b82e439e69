#!/usr/bin/env bash
# Configures and builds into build/ (the same plain build on CI as on a desk).
#   build.sh run   only the program, with what running it needs (tests and benchmarks are
#                  left out on a first build)
#   build.sh       the program and the tests (the benchmarks have their own command:
#                  scripts/bench.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
bash scripts/deps.sh "$mode"
if [ -e build ] && [ ! -w build ]; then
  echo "The folder build/ is not yours to write (was it built as root?). Remove it (as its owner or" >&2
  echo "root: rm -rf \"$PWD/build\") and run this command again as yourself." >&2
  exit 1
fi
# Line tables only (backtraces keep their files and lines): a smaller precompiled header to load
# and less to link. A build for a debugger: cmake -DCMAKE_BUILD_TYPE=Debug of your own.
extra=(-DCMAKE_CXX_FLAGS_DEBUG=-g1)
if [ "${CI:-}" = "true" ]; then
  extra+=(-DMARLO_USE_CCACHE=OFF)
fi
if [ "$mode" = "run" ]; then
  # A build that already has the tests keeps them; the first one leaves them out.
  [ -f build/CMakeCache.txt ] || extra+=(-DBUILD_TESTING=OFF -DMARLO_BENCH=OFF)
  echo "Configuring..."
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
  echo "Building the program..."
  cmake --build build -j "$(nproc)" --target Marlo
else
  echo "Configuring..."
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DMARLO_BENCH=OFF "${extra[@]}" >/dev/null
  echo "Building the program and the tests..."
  cmake --build build -j "$(nproc)"
fi
