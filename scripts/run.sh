#!/usr/bin/env bash
# Installs what is missing, builds, and opens the program on its embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/Marlo "$@"
