#!/usr/bin/env bash
# The install script as a user seen through stand-ins for id, sudo, dpkg-query and apt-get: what it
# prints when sudo refuses, and how it counts what it installs. Nothing is installed.
set -uo pipefail
script=$(cd "$(dirname "$0")/../../scripts" && pwd)/deps.sh
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
failures=0
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$fake/$1"; chmod +x "$fake/$1"; }
expect() {   # expect NAME OUTPUT PATTERN: OUTPUT holds PATTERN (an extended regular expression)
  if grep -Eq -- "$3" <<<"$2"; then echo "PASS: $1"; else echo "FAIL: $1: no \"$3\" in:"; echo "$2"; failures=$((failures + 1)); fi
}
stub id 'case "$1" in -u) echo 1000 ;; -un) echo clerk ;; *) echo clerk ;; esac'
stub apt-get 'exit 0'
# One package of the run list missing.
stub dpkg-query 'for a; do :; done; [ "$a" = fonts-noto-core ] && exit 1; echo "install ok installed"'

stub sudo 'echo "clerk is not in the sudoers file." >&2; exit 1'
out=$(PATH="$fake:$PATH" bash "$script" run 2>&1); status=$?
expect "sudo refused: the script fails" "$status" '^1$'
expect "sudo refused: sudo's own words stay" "$out" 'not in the sudoers file'
expect "sudo refused: the command for root follows" "$out" "su -c 'bash \".*/deps.sh\" run'"

stub sudo '[ "$1" = -v ] && exit 0; "$@"'
out=$(PATH="$fake:$PATH" bash "$script" run 2>&1)
expect "one package is one package" "$out" '^Installing 1 package: fonts-noto-core$'

stub dpkg-query 'for a; do :; done; case "$a" in fonts-noto-core|cmake) exit 1 ;; esac; echo "install ok installed"'
out=$(PATH="$fake:$PATH" bash "$script" run 2>&1)
expect "two packages" "$out" '^Installing 2 packages: cmake fonts-noto-core$'
exit $((failures > 0))
