#!/usr/bin/env bash
# The dependency check fails when a face of the printed forms is missing, even though fontconfig
# would answer with another installed face; it names the file.
#   checkdeps_font_test.sh BUILD_DIR
set -uo pipefail
script=$(cd "$(dirname "$0")/../../scripts" && pwd)/checkdeps.sh
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
failures=0
mkdir -p "$fonts/dejavu" "$fonts/noto"
# Every face but the bold oblique one, which fontconfig would replace by the bold or the book face.
for f in dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf dejavu/DejaVuSans-Oblique.ttf noto/NotoNastaliqUrdu-Regular.ttf; do
  ln -s "/usr/share/fonts/truetype/$f" "$fonts/$f"
done
for mode in run all; do
  out=$(MARLO_BUILD_DIR="$1" MARLO_FONT_DIR="$fonts" bash "$script" "$mode" 2>&1); status=$?
  if [ "$status" -ne 0 ] && grep -q "missing font file: $fonts/dejavu/DejaVuSans-BoldOblique.ttf" <<<"$out" \
     && ! grep -q "missing font file: .*/DejaVuSans-Bold.ttf" <<<"$out"; then
    echo "PASS: $mode list: the missing face fails the check"
  else
    echo "FAIL: $mode list: exit $status:"; echo "$out"; failures=$((failures + 1))
  fi
done
exit $((failures > 0))
