#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a PostgreSQL server
# that it starts for the run and removes afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# Every package the build and the tests use must come with the install list; on CI a miss fails the run.
if ! bash scripts/checkdeps.sh; then
  [ "${CI:-}" != "true" ] || exit 1
  echo "(not failing the run outside CI)"
fi
export QT_QPA_PLATFORM=offscreen
# The limits are cmake's (cmake/Marlo.cmake, tests/writers/CMakeLists.txt), set per test, and those
# win over the two here: 600 s a test program and 120 s a test function (a row of its table), the
# walks of tst_writers 3000 s a part and 900 s a function. These two reach only the few checks cmake
# gives no limit (layering, the link checks, the script checks).
export QTEST_FUNCTION_TIMEOUT=900000
runtimedir=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtimedir=$(mktemp -d); chmod 700 "$runtimedir"
  export XDG_RUNTIME_DIR=$runtimedir
fi
pgdir=$(mktemp -d /tmp/marlo-pg-XXXXXX)
xdir=$(mktemp -d /tmp/marlo-x-XXXXXX)
trap 'bash scripts/pgcluster.sh stop "$pgdir"; bash scripts/xserver.sh stop "$xdir"; [ -z "$runtimedir" ] || rm -rf "$runtimedir"' EXIT
port=$(bash scripts/pgcluster.sh start "$pgdir")
export MARLO_TEST_PG="host=127.0.0.1 port=$port user=postgres"
echo "PostgreSQL test server on port $port"
# One X server with a window manager for the window tests of the whole run.
DISPLAY=$(bash scripts/xserver.sh start "$xdir")
export DISPLAY
echo "X server with window manager on $DISPLAY"
status=0
stamp=$(mktemp)
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 900 || status=$?
# Tests write only in their temporary folders: nothing in the source tree is newer than the run.
stray=$(find . \( -path ./build -o -path ./.git \) -prune -o -type f -newer "$stamp" -print)
rm -f "$stamp"
if [ -n "$stray" ]; then
  echo "Files written into the source tree during the tests:" >&2
  echo "$stray" >&2
  [ "${CI:-}" != "true" ] || status=1
fi
# A screenshot of the real main window with a menu open, kept as an artifact.
if [ -x build/tests/shell/tst_screenshot ]; then
  mkdir -p build/artifacts
  QT_QPA_PLATFORM=xcb timeout 120 \
    build/tests/shell/tst_screenshot build/artifacts/main-window.png >/dev/null 2>&1 \
    || echo "screenshot not taken"
fi
# The same with the front-desk board behind an open advance slip.
if [ -x build/tests/billing/tst_screenshot_slips ]; then
  mkdir -p build/artifacts
  QT_QPA_PLATFORM=xcb timeout 120 \
    build/tests/billing/tst_screenshot_slips build/artifacts/board-and-slip.png >/dev/null 2>&1 \
    || echo "board screenshot not taken"
fi
exit $status
