#!/usr/bin/env bash
# Each kind of document saved as its window saves it (through its Save's write gate), by this
# tree's bench_desks and by the same benchmark built from an earlier commit, in one run:
#
#     bash bench/beside.sh [REV] [ROUNDS]        (REV 443327d, ROUNDS 5 when not given)
#
# REV is checked out in a throw-away worktree under /tmp and built there (Release, its own build
# folder); this tree is built in build-release. A build that fails prints the compiler's error and
# ends the run. Where REV has no bench_desks, this tree's source is dropped into REV's bench folder;
# where it has one, it is given this tree's list of runs (desksArguments), so that both builds run
# the same saves. Both run alternately, kind by kind, engine by engine and at each number of desks
# (the order swapped every round), against one PostgreSQL server started for the run at 1, 8 and
# 16 desks, and on SQLite at one desk; this tree's saves without the gate (gate 0) run beside them.
# Printed per kind, engine and desks: the median documents a second of each, this tree's gated
# saves as a share of REV's and of its own plain ones, and (at one PostgreSQL desk) the statements
# one save sends to the server, counted in the server's log between the benchmark's "saves begin"
# and "saves end" (BEGIN and COMMIT included). The machine's load average is printed at the start
# and the end: the figures mean little on a machine busy with other work.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-443327d}
rounds=${2:-5}
here=$(pwd)
old=/tmp/beside-$(git rev-parse --short "$rev")
jobs=${BESIDE_JOBS:-4}
unset MARLO_DESK_DOCS   # 600 documents a run over all its desks

if [ ! -d "$old" ]; then
  git worktree add --detach "$old" "$rev" >/dev/null
fi
if [ ! -f "$old/bench/bench_desks.cpp" ]; then
  cp bench/bench_desks.cpp "$old/bench/"
  grep -q 'TARGET bench_desks' "$old/bench/CMakeLists.txt" \
    || sed -n '/^# Desks saving each kind/,$p' bench/CMakeLists.txt >>"$old/bench/CMakeLists.txt"
else
  python3 - bench/bench_desks.cpp "$old/bench/bench_desks.cpp" <<'EOF'
import re, sys
runs = re.compile(r"^void desksArguments\(.*?^}\n", re.S | re.M)
ours = runs.search(open(sys.argv[1]).read())
theirs_text = open(sys.argv[2]).read()
if not runs.search(theirs_text):
    sys.exit(f"{sys.argv[2]} has no desksArguments to give this tree's runs to")
patched = runs.sub(lambda _: ours.group(0), theirs_text, count=1)
if patched != theirs_text:
    open(sys.argv[2], "w").write(patched)
    print(f"{sys.argv[2]}: given this tree's list of runs")
EOF
fi
for tree in "$old:$old/build" "$here:$here/build-release"; do
  src=${tree%%:*}; out=${tree#*:}
  mkdir -p "$out"
  if ! { cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMARLO_BENCH=ON \
         && cmake --build "$out" -j "$jobs" --target bench_desks; } >"$out/beside-build.log" 2>&1; then
    echo "bench_desks of $src did not build (the whole output is in $out/beside-build.log):" >&2
    # Ninja's report of the failed step and the compiler's words; cmake's own error when it stopped first.
    if grep -q '^FAILED:' "$out/beside-build.log"; then
      sed -n '/^FAILED:/,$p' "$out/beside-build.log" | head -n 80 >&2
    else
      tail -n 40 "$out/beside-build.log" >&2
    fi
    exit 1
  fi
done

pgdir=$(mktemp -d /tmp/beside-pg-XXXXXX)
work=$(mktemp -d /tmp/beside-out-XXXXXX)
trap 'bash scripts/pgcluster.sh stop "$pgdir"; rm -rf "$work"' EXIT
port=$(bash scripts/pgcluster.sh start "$pgdir")
export MARLO_TEST_PG="host=127.0.0.1 port=$port user=postgres"
export QT_QPA_PLATFORM=offscreen
psql() { command psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAtc "$1" >/dev/null; }

kinds=(CI CS SI CO CR JV PI)
# engine and desks: PostgreSQL at 1, 8 and 16 desks, SQLite at one
runs=("1 1" "1 8" "1 16" "0 1")
# program label: binary and gate
declare -A bin=([rev]="$old/build/bench/bench_desks" [now]="$here/build-release/bench/bench_desks" [plain]="$here/build-release/bench/bench_desks")
declare -A gate=([rev]=1 [now]=1 [plain]=0)

run() {   # label kind engine desks -> documents a second on stdout; a run that fails ends the script
  local label=$1 k=$2 pg=$3 desks=$4
  local filter="BM_DesksSave/kind:$k/pg:$pg/desks:$desks/mode:0/gate:${gate[$label]}/"
  "${bin[$label]}" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null \
    | python3 -c '
import json, sys
text = sys.stdin.read()
if not text.strip():
    sys.exit(f"{sys.argv[1]}: {sys.argv[2]} printed nothing (it failed, or lists no runs)")
b = json.loads(text)["benchmarks"]
if not b:
    sys.exit(f"{sys.argv[1]}: no such run in {sys.argv[2]}")
if b[0].get("error_occurred"):
    why = b[0].get("error_message", "failed")
    sys.exit(f"{sys.argv[1]} of {sys.argv[2]}: {why}")
print(b[0].get("documents_per_s", 0))' "$filter" "${bin[$label]}"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
  for i in "${!kinds[@]}"; do
    k=${kinds[$i]}
    for engineDesks in "${runs[@]}"; do
      read -r pg desks <<<"$engineDesks"
      if (( (r + i) % 2 )); then order=(rev now plain); else order=(now rev plain); fi
      for label in "${order[@]}"; do
        value=$(run "$label" "$i" "$pg" "$desks")
        echo "$value" >>"$work/$label-$k-$pg-$desks"
      done
    done
  done
  echo "round $r of $rounds done, load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

# The statements of a save: one more run of each at one desk, the server logging every statement.
psql "ALTER SYSTEM SET log_statement = 'all'"
psql "ALTER SYSTEM SET log_line_prefix = '%p '"
psql "SELECT pg_reload_conf()"
for i in "${!kinds[@]}"; do
  for label in rev now plain; do
    : >"$pgdir/server.log"
    run "$label" "$i" 1 1 >/dev/null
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
print(f"documents a second over all desks, medians; 'gated/{rev}' is this tree's gated saves beside {rev}'s, with the")
print("median, least and greatest of the rounds' own ratios (the two runs of a round one after the other)")
print(f"{'kind':4} {'engine':10} {'desks':>5} {rev + ' gated':>14} {'now gated':>10} {'now plain':>10} {'gated/' + rev:>14} {'rounds':>16} {'gated/plain':>11}  statements a save ({rev} / now gated / now plain)")
for k in kinds:
    for pg, desks, engine in ((1, 1, "PostgreSQL"), (1, 8, "PostgreSQL"), (1, 16, "PostgreSQL"), (0, 1, "SQLite")):
        run = f"{k}-{pg}-{desks}"
        rv, rvs = med(f"rev-{run}"); nw, nws = med(f"now-{run}"); pl, _ = med(f"plain-{run}")
        rounds = [n / r for n, r in zip(nws, rvs) if r]
        spread = f"{statistics.median(rounds):.2f} {min(rounds):.2f}-{max(rounds):.2f}" if rounds else "-"
        line = f"{k:4} {engine:10} {desks:5} {rv:14.1f} {nw:10.1f} {pl:10.1f} {nw / rv if rv else 0:14.2f} {spread:>16} {nw / pl if pl else 0:11.2f}"
        if pg and desks == 1:
            counts = [int(open(f"{work}/statements-{l}-{k}").read()) / docs for l in ("rev", "now", "plain")]
            line += "  " + " / ".join(f"{c:.2f}" for c in counts)
        print(line)
EOF
