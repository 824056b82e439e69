#!/usr/bin/env bash
# Each kind of document saved at one desk as its window saves it (through its Save's write gate),
# by this tree's bench_desks and by the same benchmark built from an earlier commit, in one run:
#
#     bash bench/beside.sh [REV] [ROUNDS]        (REV f8dc5c6, ROUNDS 5 when not given)
#
# REV is checked out in a throw-away worktree under /tmp and built there (Release, its own build
# folder); this tree is built in build-release. Where REV has no bench_desks, this tree's source is
# dropped into REV's bench folder. Both run alternately, kind by kind and engine by engine (the
# order swapped every round), against one PostgreSQL server started for the run and on SQLite; this
# tree's saves without the gate (gate 0) run beside them. Printed per kind and engine: the median
# documents a second of each, this tree's gated saves as a share of REV's and of its own plain
# ones, and the statements one save sends to the server, counted in the server's log between the
# benchmark's "saves begin" and "saves end" (BEGIN and COMMIT included). The machine's load average
# is printed at the start and the end: the figures mean little on a machine busy with other work.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-f8dc5c6}
rounds=${2:-5}
here=$(pwd)
old=/tmp/beside-$(git rev-parse --short "$rev")
jobs=${BESIDE_JOBS:-4}
unset MARLO_DESK_DOCS   # one desk saves 600 documents a run

if [ ! -d "$old" ]; then
  git worktree add --detach "$old" "$rev" >/dev/null
fi
if [ ! -f "$old/bench/bench_desks.cpp" ]; then
  cp bench/bench_desks.cpp "$old/bench/"
  grep -q 'TARGET bench_desks' "$old/bench/CMakeLists.txt" \
    || sed -n '/^# Desks saving each kind/,$p' bench/CMakeLists.txt >>"$old/bench/CMakeLists.txt"
fi
for tree in "$old:$old/build" "$here:$here/build-release"; do
  src=${tree%%:*}; out=${tree#*:}
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMARLO_BENCH=ON >/dev/null
  cmake --build "$out" -j "$jobs" --target bench_desks >/dev/null
done

pgdir=$(mktemp -d /tmp/beside-pg-XXXXXX)
work=$(mktemp -d /tmp/beside-out-XXXXXX)
trap 'bash scripts/pgcluster.sh stop "$pgdir"; rm -rf "$work"' EXIT
port=$(bash scripts/pgcluster.sh start "$pgdir")
export MARLO_TEST_PG="host=127.0.0.1 port=$port user=postgres"
export QT_QPA_PLATFORM=offscreen
psql() { command psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAtc "$1" >/dev/null; }

kinds=(CI CS SI CO CR JV PI)
# program label: binary and gate
declare -A bin=([rev]="$old/build/bench/bench_desks" [now]="$here/build-release/bench/bench_desks" [plain]="$here/build-release/bench/bench_desks")
declare -A gate=([rev]=1 [now]=1 [plain]=0)

run() {   # label kind engine -> documents a second on stdout
  local label=$1 k=$2 pg=$3
  local filter="BM_DesksSave/kind:$k/pg:$pg/desks:1/mode:0/gate:${gate[$label]}/"
  "${bin[$label]}" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null \
    | python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"]; print(b[0].get("documents_per_s", 0) if b and not b[0].get("error_occurred") else 0)'
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
  for i in "${!kinds[@]}"; do
    k=${kinds[$i]}
    for pg in 1 0; do
      if (( (r + i) % 2 )); then order=(rev now plain); else order=(now rev plain); fi
      for label in "${order[@]}"; do
        echo "$(run "$label" "$i" "$pg")" >>"$work/$label-$k-$pg"
      done
    done
  done
  echo "round $r of $rounds done, load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

# The statements of a save: one more run of each, the server logging every statement.
psql "ALTER SYSTEM SET log_statement = 'all'"
psql "ALTER SYSTEM SET log_line_prefix = '%p '"
psql "SELECT pg_reload_conf()"
for i in "${!kinds[@]}"; do
  for label in rev now plain; do
    : >"$pgdir/server.log"
    run "$label" "$i" 1 >/dev/null
    python3 - "$pgdir/server.log" >"$work/statements-$label-${kinds[$i]}" <<'EOF'
import re, sys
statement = re.compile(r"^(\d+) LOG:  (statement|execute [^:]*): (.*)")
counting, counts = {}, {}
for line in open(sys.argv[1], errors="replace"):
    m = statement.match(line)
    if not m:
        continue
    pid, text = m.group(1), m.group(3)
    if "'saves begin'" in text:
        counting[pid] = True; counts[pid] = 0
    elif "'saves end'" in text:
        counting[pid] = False
    elif counting.get(pid):
        counts[pid] += 1
print(sum(counts.values()))
EOF
  done
done
psql "ALTER SYSTEM RESET log_statement"
psql "SELECT pg_reload_conf()"

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
docs=600   # bench_desks saves 600 documents at one desk
python3 - "$work" "$rev" "$docs" "${kinds[@]}" <<'EOF'
import statistics, sys
work, rev, docs, kinds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
def med(name):
    values = [float(v) for v in open(f"{work}/{name}").read().split()]
    return statistics.median(values), values
print(f"documents a second at one desk, medians; 'gated/{rev}' is this tree's gated saves beside {rev}'s, with the")
print("median, least and greatest of the rounds' own ratios (the two runs of a round one after the other)")
print(f"{'kind':4} {'engine':10} {rev + ' gated':>14} {'now gated':>10} {'now plain':>10} {'gated/' + rev:>14} {'rounds':>16} {'gated/plain':>11}  statements a save ({rev} / now gated / now plain)")
for k in kinds:
    for pg, engine in ((1, "PostgreSQL"), (0, "SQLite")):
        rv, rvs = med(f"rev-{k}-{pg}"); nw, nws = med(f"now-{k}-{pg}"); pl, _ = med(f"plain-{k}-{pg}")
        rounds = [n / r for n, r in zip(nws, rvs) if r]
        spread = f"{statistics.median(rounds):.2f} {min(rounds):.2f}-{max(rounds):.2f}" if rounds else "-"
        line = f"{k:4} {engine:10} {rv:14.1f} {nw:10.1f} {pl:10.1f} {nw / rv if rv else 0:14.2f} {spread:>16} {nw / pl if pl else 0:11.2f}"
        if pg:
            counts = [int(open(f"{work}/statements-{l}-{k}").read()) / docs for l in ("rev", "now", "plain")]
            line += "  " + " / ".join(f"{c:.2f}" for c in counts)
        print(line)
EOF
