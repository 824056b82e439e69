#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-release; the test command leaves them out) and runs
# them, on SQLite and on a PostgreSQL server started for the run and removed afterwards:
#
#     bash scripts/bench.sh [bench_NAME ...] [-- BENCHMARK_OPTIONS]    (every benchmark when none is named)
#
# e.g. `bash scripts/bench.sh bench_desks -- --benchmark_filter=BM_Save`. MARLO_BENCH_SCALE
# shrinks or grows the data (bench/data/benchdb.h).
set -euo pipefail
cd "$(dirname "$0")/.."
names=()
while (($#)) && [ "$1" != "--" ]; do names+=("$1"); shift; done
[ "${1:-}" != "--" ] || shift
bash scripts/deps.sh
out=build-release
echo "Configuring..."
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMARLO_BENCH=ON >/dev/null
echo "Building the benchmarks..."
if ((${#names[@]})); then
  cmake --build "$out" -j "$(nproc)" --target "${names[@]}"
else
  cmake --build "$out" -j "$(nproc)" --target benchmarks
  mapfile -t names < <(find "$out/bench" -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
pgdir=$(mktemp -d /tmp/marlo-bench-pg-XXXXXX)
trap 'bash scripts/pgcluster.sh stop "$pgdir"' EXIT
port=$(bash scripts/pgcluster.sh start "$pgdir")
export MARLO_TEST_PG="host=127.0.0.1 port=$port user=postgres"
export QT_QPA_PLATFORM=offscreen
echo "PostgreSQL server on port $port; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${names[@]}"; do
  echo "== $n"
  "$out/bench/$n" "$@"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
