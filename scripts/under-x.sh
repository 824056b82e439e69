#!/usr/bin/env bash
# Runs a command under a real window system: the X server DISPLAY names when set (the test
# script starts one for the whole run), else a private one for this command only.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
here=$(dirname "$0")
dir=$(mktemp -d /tmp/marlo-x-XXXXXX)
trap 'bash "$here/xserver.sh" stop "$dir"' EXIT
DISPLAY=$(bash "$here/xserver.sh" start "$dir")
export DISPLAY
status=0
"$@" || status=$?
exit $status
