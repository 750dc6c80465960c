#!/usr/bin/env bash
# The PostgreSQL server the ODBC tests read: a cluster of its own in a
# temporary folder, reached only through a Unix socket in that folder, with
# the data source "LorvanePg" in private ODBC lists there.
#
#   server.sh start <state file>   starts it; the state file names the folder
#   server.sh stop <state file>    stops it and removes the folder
#
# The server never runs as root: under root it runs as the user postgres.
# It logs every statement it is given (run/server.log), so that a test sees
# what reached it.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}
here="$(cd "$(dirname "$0")" && pwd)"
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_server() {
  local dir=$1
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    if [ -f "$state" ]; then stop_server "$(cat "$state")"; rm -f "$state"; fi
    if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
      echo "PostgreSQL is not installed: scripts/install-deps.sh installs it" >&2
      exit 1
    fi
    driver="$(ls /usr/lib/*/odbc/psqlodbcw.so 2>/dev/null | head -n 1)"
    if [ -z "$driver" ]; then
      echo "The PostgreSQL ODBC driver is not installed: scripts/install-deps.sh installs it" >&2
      exit 1
    fi
    dir="$(mktemp -d /tmp/lorvane-pg.XXXXXX)"
    trap 'stop_server "$dir"' ERR
    chmod 755 "$dir"
    mkdir "$dir/data" "$dir/run"
    printf 'lorvane-admin\n' > "$dir/admin-password"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/data" "$dir/run" "$dir/admin-password"; fi
    as_server "$pgbin/initdb" -D "$dir/data" -U lorvane_admin --pwfile="$dir/admin-password" \
      --auth=scram-sha-256 -E UTF8 --locale=C >"$dir/initdb.log" 2>&1
    as_server "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/run/server.log" -w -o \
      "-c listen_addresses='' -c unix_socket_directories='$dir/run' -c timezone=Asia/Kolkata -c fsync=off -c log_statement=all" \
      start >/dev/null
    PGPASSWORD=lorvane-admin "$pgbin/psql" -h "$dir/run" -U lorvane_admin -d postgres -X -q \
      -v ON_ERROR_STOP=1 -f "$here/source.sql" >/dev/null
    # Every driver installed for a server, so that each can be given a
    # server that never answers.
    printf '[PostgreSQL]\nDriver=%s\n\n[PostgreSQL ANSI]\nDriver=%s\n\n[MariaDB]\nDriver=%s\nThreading=0\n\n[SQLite3]\nDriver=%s\n' \
      "$driver" "$(ls /usr/lib/*/odbc/psqlodbca.so 2>/dev/null | head -n 1)" \
      "$(ls /usr/lib/*/odbc/libmaodbc.so 2>/dev/null | head -n 1)" \
      "$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -n 1)" > "$dir/odbcinst.ini"
    printf '[LorvanePg]\nDriver=PostgreSQL\nServername=%s\nPort=5432\nDatabase=labels\n\n' "$dir/run" > "$dir/odbc.ini"
    printf '[LorvanePgAnsi]\nDriver=PostgreSQL ANSI\nServername=%s\nPort=5432\nDatabase=labels\n' "$dir/run" >> "$dir/odbc.ini"
    printf '%s\n' "$dir" > "$state"
    ;;
  stop)
    if [ -f "$state" ]; then stop_server "$(cat "$state")"; rm -f "$state"; fi
    ;;
  *)
    echo "start or stop" >&2
    exit 2
    ;;
esac
