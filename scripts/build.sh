#!/usr/bin/env bash
# Configures and builds into build/ (unity build on CI, where every machine starts cold).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
extra=()
if [ "${CI:-}" = "true" ]; then
  extra+=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DMARLO_USE_CCACHE=OFF)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
cmake --build build -j "$(nproc)"
