#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
#   deps.sh run   what building and running the program needs
#   deps.sh       that, and what the tests and benchmarks need
set -euo pipefail
RUN_PACKAGES=(g++ cmake ninja-build pkgconf
              qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql
              libzint-dev libsodium-dev fonts-dejavu-core fonts-noto-core)
TEST_PACKAGES=(libbenchmark-dev postgresql xvfb xauth openbox poppler-utils zbar-tools)
PACKAGES=("${RUN_PACKAGES[@]}")
[ "${1:-all}" = "run" ] || PACKAGES+=("${TEST_PACKAGES[@]}")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages must be installed first: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. Run this command as root" >&2
    echo "(su -, then run it again), or install sudo first (as root: apt-get install sudo," >&2
    echo "then adduser $(id -un) sudo, and log in again)." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing ${#missing[@]} packages: ${missing[*]}"
echo "Updating the package lists..."
$SUDO apt-get update -q
echo "Installing (this takes a few minutes on a new machine)..."
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Packages installed."
