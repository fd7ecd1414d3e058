#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for one test run.
#   pgcluster.sh start DIR [--durable]   initdb in DIR, listen on 127.0.0.1 only, write DIR/env
#   pgcluster.sh start DIR --owner PID   the same, and stop it when process PID ends (a test program
#                                        started by hand that crashes leaves no server behind)
#   pgcluster.sh stop DIR                stop the server and remove DIR
# The server refuses to run as root, so as root it runs as the unprivileged user postgres.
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

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$pgbin" ] || { echo "pgcluster: PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
  start)
    if [ -f "$dir/env" ] && as_pg "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      exit 0
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
    as_pg "$pgbin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    extra="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    [ "$durable" = "--durable" ] && extra=""
    for attempt in 1 2 3 4 5 6 7 8; do
      port=$(( 20000 + (RANDOM % 30000) ))
      if as_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
           -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c max_connections=200 $extra" start >/dev/null 2>&1; then
        printf 'PGHOST=127.0.0.1\nPGPORT=%s\nPGUSER=postgres\nPGSOCKETDIR=%s\n' "$port" "$dir" > "$dir/env.tmp"
        mv "$dir/env.tmp" "$dir/env"
        if [ -n "$owner" ]; then
          # Watchdog: removes the cluster once its owner is gone, however it ended.
          nohup bash -c "while kill -0 $owner 2>/dev/null && [ -d '$dir/data' ]; do sleep 1; done; \
                         bash '$0' stop '$dir'" >/dev/null 2>&1 &
        fi
        exit 0
      fi
    done
    echo "pgcluster: could not start the server" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_pg "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pgcluster.sh start|stop DIR" >&2; exit 2 ;;
esac
