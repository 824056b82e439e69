#!/usr/bin/env bash
# Checks that every package the build and the tests use is brought by the install list
# (scripts/deps.sh), so that a package this machine holds by chance cannot hide a missing
# install step. Run after a build of everything; prints what is missing and fails.
# Two checks: what the run command uses (the program's headers, its libraries and Qt plug-ins, the
# build tools, the backup's client tools and the font files of the printed forms) against the run
# list alone, then that with what the tests and benchmarks use against the whole list.
#   checkdeps.sh [run|all]   one of the checks; both without an argument
# MARLO_BUILD_DIR names the build folder (build), MARLO_FONT_DIR the fonts' folder
# (/usr/share/fonts/truetype).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MARLO_BUILD_DIR:-build}
fontdir=${MARLO_FONT_DIR:-/usr/share/fonts/truetype}
[ -f "$build/build.ninja" ] || { echo "checkdeps: build the program and the tests first" >&2; exit 2; }
# The faces the printed forms name ("DejaVu Sans" in its four styles, Urdu in Noto Nastaliq and,
# where DejaVu lacks a letter, Noto Sans Arabic), as files: fontconfig would answer a missing face
# with any other installed one.
fontfiles=(dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf dejavu/DejaVuSans-Oblique.ttf
           dejavu/DejaVuSans-BoldOblique.ttf noto/NotoNastaliqUrdu-Regular.ttf
           noto/NotoSansArabic-Regular.ttf noto/NotoSansArabic-Bold.ttf)

# check LIST: the packages of deps.sh's LIST (run or all) against the files that list's command uses.
check() {
  local mode=$1
  mapfile -t listed < <(bash scripts/deps.sh list "$mode")

  # What the list brings: the listed packages and everything they depend on (installed
  # alternatives, virtual packages through what provides them), and the base system.
  brought=$(dpkg-query -W -f='${Package}\t${Status}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F'\t' -v roots="${listed[*]}" '
      function base(d) { sub(/^[ ]+/, "", d); sub(/[ (:].*$/, "", d); return d }
      $2 ~ /install ok installed/ {
        pkg[$1] = 1; deps[$1] = $6
        if ($3 == "yes" || $4 == "required") queue[++n] = $1
        m = split($5, pr, ",")
        for (i = 1; i <= m; i++) { v = base(pr[i]); if (v != "" && !(v in provider)) provider[v] = $1 }
      }
      END {
        m = split(roots, r, " ")
        for (i = 1; i <= m; i++) queue[++n] = r[i]
        for (q = 1; q <= n; q++) {
          p = queue[q]
          if (p in seen) continue
          seen[p] = 1
          g = split(deps[p], groups, ",")
          for (i = 1; i <= g; i++) {
            a = split(groups[i], alts, "|")
            for (j = 1; j <= a; j++) {
              d = base(alts[j])
              if (d in pkg) { queue[++n] = d; break }
              if (d in provider) { queue[++n] = provider[d]; break }
            }
          }
        }
        for (p in seen) print p
      }')

  # What is used, as files: for the run list, nothing of the tests' and benchmarks' objects,
  # programs and plug-in.
  used=$(mktemp)
  ninja -C "$build" -t deps 2>/dev/null |
    awk -v mode="$mode" '/^[^ ]/ { skip = (mode == "run" && $1 ~ /^(tests|bench)\//) } !skip && $1 ~ /^\// {print $1}' |
    grep -v "^$PWD/" | sort -u >"$used"
  qtplugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
  if [ "$mode" = run ]; then
    binaries=$(find "$build" -type f -executable \( -name Marlo -o -name '*.so' \) -not -path "$build/tests/*" -not -path "$build/bench/*" 2>/dev/null)
    plugins=$(ls "$qtplugins"/platforms/libqxcb.so "$qtplugins"/sqldrivers/libqsql{ite,psql}.so 2>/dev/null || true)
    tools=(cmake ninja g++ pkgconf pg_dump pg_restore)
  else
    binaries=$(find "$build" -type f -executable \( -name 'tst_*' -o -name 'bench_*' -o -name Marlo -o -name '*.so' \) 2>/dev/null)
    plugins=$(ls "$qtplugins"/platforms/libq{offscreen,xcb}.so "$qtplugins"/sqldrivers/libqsql{ite,psql}.so 2>/dev/null || true)
    pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    tools=(pdftotext pdftoppm zbarimg Xvfb xauth openbox cmake ninja g++ pkgconf "$pgbin/initdb" "$pgbin/pg_ctl" pg_dump pg_restore)
  fi
  echo "$plugins" >>"$used"
  for b in $binaries $plugins; do
    ldd "$b" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// {print $3}'
  done | sort -u >>"$used"
  for tool in "${tools[@]}"; do
    path=$(command -v "$tool" 2>/dev/null || true)
    [ -n "$path" ] && echo "$path" >>"$used" || echo "missing program: $tool" >>"$used.missing"
  done
  for f in "${fontfiles[@]}"; do
    [ -f "$fontdir/$f" ] && echo "$fontdir/$f" >>"$used" || echo "missing font file: $fontdir/$f" >>"$used.missing"
  done

  # Each used file's package must be among those brought.
  local status=0
  if [ -s "$used.missing" ]; then sed "s/^/checkdeps ($mode list): /" "$used.missing" | sort -u >&2; status=1; fi
  rm -f "$used.missing"
  # One pass over dpkg's file lists; a file is looked up as named and as its link resolves, on either
  # side of the /usr merge.
  sort -u "$used" | grep -v '^$' >"$used.sorted"
  xargs -d '\n' realpath -m <"$used.sorted" | paste "$used.sorted" - >"$used.resolved"
  rm -f "$used.sorted"
  unbrought=$(awk -F'\t' -v brought="$brought" '
    BEGIN { m = split(brought, b, "\n"); for (i = 1; i <= m; i++) ok[b[i]] = 1 }
    FILENAME ~ /\.list$/ { p = FILENAME; sub(/^.*\//, "", p); sub(/\.list$/, "", p); sub(/:.*$/, "", p); owner[$0] = p; next }
    {
      found = ""
      for (k = 1; k <= 2 && found == ""; k++) {
        f = $k; g = f; sub(/^\/usr/, "", g)
        if (f in owner) found = owner[f]; else if (g in owner) found = owner[g]; else if (("/usr" f) in owner) found = owner["/usr" f]
      }
      if (found != "" && !(found in ok) && !(found in said)) { said[found] = 1; print $1 "\t" found }
    }' /var/lib/dpkg/info/*.list "$used.resolved")
  rm -f "$used.resolved" "$used"
  while IFS=$'\t' read -r f p; do
    [ -n "$p" ] || continue
    echo "checkdeps ($mode list): $f comes from package $p, which scripts/deps.sh $mode does not install (nor anything it installs)" >&2
    status=1
  done <<<"$unbrought"
  [ "$status" -ne 0 ] || echo "checkdeps ($mode list): every package its command uses comes with the list"
  return "$status"
}

status=0
for mode in ${1:-run all}; do
  case "$mode" in run|all) ;; *) echo "checkdeps: run or all, not \"$mode\"" >&2; exit 2 ;; esac
  check "$mode" || status=1
done
exit "$status"
