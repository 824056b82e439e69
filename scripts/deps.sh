#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
#   deps.sh run        what building and running the program needs
#   deps.sh            that, and what the tests and benchmarks need
#   deps.sh list MODE  prints the packages of MODE (run or all), one a line
set -euo pipefail
# DejaVu's extra faces (bold and oblique) and Noto (Urdu text) are what the printed forms use;
# the PostgreSQL client tools are what a desk on a server backs up and restores with.
RUN_PACKAGES=(g++ mold cmake ninja-build pkgconf
              qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql
              libzint-dev libsodium-dev libsqlite3-dev libpq-dev fonts-dejavu-core fonts-dejavu-extra fonts-noto-core
              postgresql-client)
# The server is installed for its programs only: the tests start a cluster of their own.
SERVER_PACKAGE=postgresql
TEST_PACKAGES=(libbenchmark-dev "$SERVER_PACKAGE" xvfb xauth openbox x11-utils poppler-utils zbar-tools fontconfig)
mode=${1:-all}
if [ "$mode" = "list" ]; then
  mode=${2:-all}
  PACKAGES=("${RUN_PACKAGES[@]}")
  [ "$mode" = "run" ] || PACKAGES+=("${TEST_PACKAGES[@]}")
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = "run" ] || PACKAGES+=("${TEST_PACKAGES[@]}")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
# Root's command for a user who cannot use sudo: why, then the one command.
as_root_instead() {
  local here
  here=$(cd "$(dirname "$0")" && pwd)
  echo "These packages must be installed first: ${missing[*]}" >&2
  echo "Installing them needs root, and $1. Install them with this one command," >&2
  echo "which asks for the root password and installs the packages only:" >&2
  echo >&2
  echo "    su -c 'bash \"$here/deps.sh\" $mode'" >&2
  echo >&2
  echo "then run this command again as yourself (not as root, so that the build stays yours)." >&2
  exit 1
}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || as_root_instead "sudo is not installed"
  # A user sudo does not allow (not in the sudoers file) is told so by sudo, and then what to do.
  sudo -v || as_root_instead "sudo did not allow it for $(id -un)"
  SUDO="sudo"
fi
if ((${#missing[@]} == 1)); then
  echo "Installing 1 package: ${missing[*]}"
else
  echo "Installing ${#missing[@]} packages: ${missing[*]}"
fi
echo "Updating the package lists..."
$SUDO apt-get update -q
install() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"; }
echo "Installing (this takes a few minutes on a new machine)..."
others=()
server=""
for p in "${missing[@]}"; do
  if [ "$p" = "$SERVER_PACKAGE" ]; then server=$p; else others+=("$p"); fi
done
((${#others[@]} == 0)) || install "${others[@]}"
if [ -n "$server" ]; then
  # The server package would make and start a default cluster that nothing here uses; its
  # cluster manager's own setting skips that for this install only.
  install postgresql-common
  dropin=/etc/postgresql-common/createcluster.d/marlo-no-default-cluster.conf
  $SUDO mkdir -p "$(dirname "$dropin")"
  echo "create_main_cluster = false" | $SUDO tee "$dropin" >/dev/null
  status=0
  install "$server" || status=$?
  $SUDO rm -f "$dropin"
  [ "$status" -eq 0 ] || exit "$status"
fi
echo "Packages installed."
