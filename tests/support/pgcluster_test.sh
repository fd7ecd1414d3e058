#!/usr/bin/env bash
# The cluster script run from a clone in a folder that only its owner may enter (as made by
# mktemp -d; root's home on Debian): the cluster starts, answers, lives outside that folder, and
# nothing of it remains after a stop or after its owner process ends.
# Exit 77 (skipped) when no PostgreSQL server is installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ls -d /usr/lib/postgresql/*/bin >/dev/null 2>&1 || { echo "no PostgreSQL server installed"; exit 77; }

private=$(mktemp -d)
handles=()
cleanup() {
  for h in "${handles[@]}"; do bash "$private/clone/tests/support/pgcluster.sh" stop "$h" >/dev/null 2>&1 || true; done
  rm -rf "$private"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(stat -c %a "$private")" = 700 ] || fail "mktemp -d made a folder others may enter"
mkdir -p "$private/clone/tests/support" "$private/clone/build/tests"
cp "$here/pgcluster.sh" "$private/clone/tests/support/"
server_user=$(id -un)
[ "$(id -u)" -eq 0 ] && server_user=postgres

value() { sed -n "s/^$1=//p" "$2"; }

# Started as the test command starts it: from the build folder, the handle inside the clone.
handle=$private/clone/build/tests/pgcluster
handles+=("$handle")
(cd "$private/clone/build" && bash ../tests/support/pgcluster.sh start tests/pgcluster) || fail "start"
[ -f "$handle/env" ] || fail "no env file in the handle"
home=$(value PGHOME "$handle/env")
port=$(value PGPORT "$handle/env")
case "$home" in "$private"/*|"") fail "cluster folder '$home' inside the private folder" ;; esac
[ "$(stat -c %U:%a "$home")" = "$server_user:700" ] || fail "cluster folder $(stat -c %U:%a "$home"), want $server_user:700"
answer=$(psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -tAc "SELECT 40 + 2") || fail "no answer on port $port"
[ "$answer" = 42 ] || fail "answer '$answer'"
# A second start while it runs keeps the same server.
bash "$private/clone/tests/support/pgcluster.sh" start "$handle" || fail "second start"
[ "$(value PGPORT "$handle/env")" = "$port" ] || fail "second start made another server"
bash "$private/clone/tests/support/pgcluster.sh" stop "$handle" || fail "stop"
[ ! -e "$home" ] || fail "cluster folder $home left after stop"
[ ! -e "$handle" ] || fail "handle $handle left after stop"
psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -tAc "SELECT 1" >/dev/null 2>&1 && fail "server still answers"

# A cluster with an owner process (as a test program started by hand makes it) goes with it.
sleep 300 &
owner=$!
handle=$private/own
handles+=("$handle")
bash "$private/clone/tests/support/pgcluster.sh" start "$handle" --owner "$owner" || fail "start with owner"
home=$(value PGHOME "$handle/env")
[ -d "$home" ] || fail "no cluster folder"
kill "$owner"
for _ in $(seq 1 30); do
  [ -e "$home" ] || [ -e "$handle" ] || break
  sleep 0.5
done
[ ! -e "$home" ] || fail "cluster folder $home left after its owner ended"
[ ! -e "$handle" ] || fail "handle $handle left after its owner ended"
echo "ok: cluster started from a private folder as $(id -un), server user $server_user"
