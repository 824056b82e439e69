#!/usr/bin/env bash
# A private X server (Xvfb) with a small window manager (openbox), for window tests that need
# activation, focus and modal boxes as on a desk.
#   scripts/xserver.sh start DIR   prints the display (":N") once the window manager runs
#   scripts/xserver.sh stop DIR
set -euo pipefail
cmd=$1 dir=$2
case "$cmd" in
start)
  mkdir -p "$dir"
  exec 3>"$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 100); do [ -s "$dir/displayfd" ] && break; sleep 0.05; done
  display=":$(head -n1 "$dir/displayfd")"
  [ "$display" != ":" ] || { cat "$dir/xvfb.log" >&2; exit 1; }
  # openbox runs its startup command once it manages the screen.
  DISPLAY=$display openbox --sm-disable --startup "touch $dir/wm-ready" >"$dir/wm.log" 2>&1 &
  echo $! >"$dir/wm.pid"
  for _ in $(seq 200); do [ -e "$dir/wm-ready" ] && break; sleep 0.05; done
  [ -e "$dir/wm-ready" ] || { cat "$dir/wm.log" >&2; exit 1; }
  echo "$display"
  ;;
stop)
  for p in wm xvfb; do
    [ -f "$dir/$p.pid" ] && kill "$(cat "$dir/$p.pid")" 2>/dev/null || true
  done
  rm -rf "$dir"
  ;;
esac
