#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for one test run.
#   pgcluster.sh start DIR [--durable]   start a cluster, listening on 127.0.0.1 only; write DIR/env
#   pgcluster.sh start DIR --owner PID   the same, and stop it when process PID ends (a test program
#                                        started by hand that crashes leaves no server behind)
#   pgcluster.sh stop DIR                stop the server, remove its files and DIR
#   pgcluster.sh halt DIR                stop the server at once (as a crash would), keep its files
#   pgcluster.sh resume DIR              start a halted server again on its port
# DIR is the caller's handle: it may lie anywhere the caller can write, also in a folder that only
# the caller may enter. The cluster itself lives in a private folder of its own under the system's
# temporary folder (named in DIR/env as PGHOME), owned by the user the server runs as: the server
# refuses to run as root, so as root it runs as the unprivileged user postgres, which could not
# reach a cluster inside, say, root's home.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?directory}
shift 2 || true
durable=""
owner=""
while [ $# -gt 0 ]; do
  case "$1" in
    --durable) durable=--durable ;;
    --owner) owner=${2:?pid}; shift ;;
  esac
  shift
done

script=$(realpath "$0")
dir=$(realpath -m "$dir")
# The server's tools may not be able to enter the caller's working folder.
cd /

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$pgbin" ] || { echo "pgcluster: PostgreSQL server binaries not found" >&2; exit 1; }

as_root() { [ "$(id -u)" -eq 0 ]; }
as_pg() {
  if as_root; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The cluster folder named by the handle, when it is one this script made.
home_of() {
  local home
  home=$(sed -n 's/^PGHOME=//p' "$dir/env" "$dir/home" 2>/dev/null | head -n1)
  case "$home" in
    */korvane-pg.*) [ -d "$home" ] && printf '%s\n' "$home" ;;
  esac
  return 0
}

stop_home() {
  local home=$1
  [ -n "$home" ] || return 0
  if [ -d "$home/data" ]; then
    as_pg "$pgbin/pg_ctl" -D "$home/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$home"
}

stop_all() {
  stop_home "$(home_of)"
  # A handle of the earlier layout, with the cluster inside it.
  if [ -d "$dir/data" ]; then
    as_pg "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  start)
    home=$(home_of)
    if [ -f "$dir/env" ] && [ -n "$home" ] && as_pg "$pgbin/pg_ctl" -D "$home/data" status >/dev/null 2>&1; then
      exit 0
    fi
    stop_all
    mkdir -p "$dir"
    # The system's temporary folder, which the server's user can always reach; the caller's own
    # TMPDIR when the server runs as the caller.
    base=/tmp
    if ! as_root && [ -n "${TMPDIR:-}" ] && [ -d "$TMPDIR" ]; then base=$TMPDIR; fi
    home=$(mktemp -d "$base/korvane-pg.XXXXXXXX")
    printf 'PGHOME=%s\n' "$home" > "$dir/home"
    if as_root; then chown postgres:postgres "$home"; fi
    chmod 0700 "$home"
    if ! as_pg "$pgbin/initdb" -D "$home/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      stop_all
      exit 1
    fi
    extra="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    [ "$durable" = "--durable" ] && extra=""
    # max_connections: room for two tests per core of a large machine, each with several.
    for attempt in 1 2 3 4 5 6 7 8; do
      port=$(( 20000 + (RANDOM % 30000) ))
      if as_pg "$pgbin/pg_ctl" -D "$home/data" -l "$home/server.log" -w -t 30 \
           -o "-c listen_addresses=127.0.0.1 -p $port -k $home -c max_connections=400 $extra" start >/dev/null 2>&1; then
        printf 'PGHOST=127.0.0.1\nPGPORT=%s\nPGUSER=postgres\nPGSOCKETDIR=%s\nPGHOME=%s\nPGEXTRA=%s\n' "$port" "$home" \
          "$home" "$extra" > "$dir/env.tmp"
        mv "$dir/env.tmp" "$dir/env"
        if [ -n "$owner" ]; then
          # Watchdog: removes the cluster once its owner is gone, however it ended.
          nohup bash -c "while kill -0 $owner 2>/dev/null && [ -d '$dir' ]; do sleep 1; done; \
                         bash '$script' stop '$dir'" >/dev/null 2>&1 &
        fi
        exit 0
      fi
    done
    echo "pgcluster: could not start the server" >&2
    cat "$home/server.log" >&2 || true
    stop_all
    exit 1
    ;;
  stop)
    stop_all
    ;;
  halt)
    home=$(home_of)
    [ -n "$home" ] || exit 1
    as_pg "$pgbin/pg_ctl" -D "$home/data" -m immediate -w stop >/dev/null 2>&1
    ;;
  resume)
    home=$(home_of)
    [ -n "$home" ] || exit 1
    port=$(sed -n 's/^PGPORT=//p' "$dir/env")
    extra=$(sed -n 's/^PGEXTRA=//p' "$dir/env")
    as_pg "$pgbin/pg_ctl" -D "$home/data" -l "$home/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $home -c max_connections=400 $extra" start >/dev/null
    ;;
  *)
    echo "usage: pgcluster.sh start|stop|halt|resume DIR" >&2; exit 2 ;;
esac
