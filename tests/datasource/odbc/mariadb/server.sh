#!/usr/bin/env bash
# The MariaDB server the ODBC tests read: a data folder of its own in a
# temporary folder, reached only through a Unix socket there (no network),
# with the data source "LorvaneMaria" in private ODBC lists there.
#
#   server.sh start <state file>   starts it; the state file names the folder
#   server.sh stop <state file>    stops it and removes the folder
#
# The server never runs as root: under root it runs as the user mysql.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}
here="$(cd "$(dirname "$0")" && pwd)"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u mysql -- "$@"; else "$@"; fi
}

stop_server() {
  local dir=$1
  if [ -f "$dir/run/server.pid" ]; then
    kill "$(cat "$dir/run/server.pid")" 2>/dev/null || true
    for _ in $(seq 1 100); do
      [ -e "$dir/run/server.pid" ] || break
      sleep 0.1
    done
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    if [ -f "$state" ]; then stop_server "$(cat "$state")"; rm -f "$state"; fi
    if ! command -v mariadbd >/dev/null || ! command -v mariadb-install-db >/dev/null; then
      echo "MariaDB is not installed: scripts/install-deps.sh installs it" >&2
      exit 1
    fi
    driver="$(ls /usr/lib/*/odbc/libmaodbc.so 2>/dev/null | head -n 1)"
    if [ -z "$driver" ]; then
      echo "The MariaDB ODBC driver is not installed: scripts/install-deps.sh installs it" >&2
      exit 1
    fi
    dir="$(mktemp -d /tmp/lorvane-maria.XXXXXX)"
    started=""
    trap '[ -n "$started" ] || stop_server "$dir"' EXIT
    chmod 755 "$dir"
    mkdir "$dir/data" "$dir/run"
    if [ "$(id -u)" -eq 0 ]; then chown mysql: "$dir/data" "$dir/run"; fi
    as_server mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=socket \
      --skip-test-db >"$dir/install.log" 2>&1
    as_server mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/run/server.sock" \
      --pid-file="$dir/run/server.pid" --skip-networking --log-error="$dir/run/server.log" \
      --default-time-zone='+05:30' --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      --innodb-buffer-pool-size=32M --skip-log-bin >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
      [ -S "$dir/run/server.sock" ] && break
      sleep 0.1
    done
    [ -S "$dir/run/server.sock" ] || { cat "$dir/run/server.log" >&2; false; }
    # The administrator is the server's own system user, by its socket.
    as_server mariadb --no-defaults --default-character-set=utf8mb4 --socket="$dir/run/server.sock" -u mysql <"$here/source.sql"
    printf '[MariaDB]\nDriver=%s\nThreading=0\n\n[PostgreSQL]\nDriver=%s\n\n[SQLite3]\nDriver=%s\n' "$driver" \
      "$(ls /usr/lib/*/odbc/psqlodbcw.so 2>/dev/null | head -n 1)" \
      "$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -n 1)" > "$dir/odbcinst.ini"
    printf '[LorvaneMaria]\nDriver=MariaDB\nSocket=%s\nDatabase=labels\n' "$dir/run/server.sock" > "$dir/odbc.ini"
    printf '%s\n' "$dir" > "$state"
    started=yes
    ;;
  stop)
    if [ -f "$state" ]; then stop_server "$(cat "$state")"; rm -f "$state"; fi
    ;;
  *)
    echo "start or stop" >&2
    exit 2
    ;;
esac
