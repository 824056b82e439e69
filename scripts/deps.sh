#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; does nothing when all are there.
set -euo pipefail
PACKAGES=(g++ cmake ninja-build pkgconf
          qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql
          libzint-dev libsodium-dev libbenchmark-dev
          postgresql xvfb xauth openbox poppler-utils zbar-tools fonts-dejavu-core fonts-noto-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
log=$(mktemp)
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  cat "$log"; exit 1
fi
rm -f "$log"
