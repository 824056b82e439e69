#!/usr/bin/env bash
# Installs what running needs, builds the program, and opens the program on its embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh run
exec ./build/Marlo "$@"
