#!/usr/bin/env bash
# Builds the test programs that read files from outside, drive the windows
# and talk to ODBC drivers with AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-sanitize/, or $LORVANE_SANITIZE_BUILD_DIR) and runs their tests:
# a read or write out of bounds, a use after free or undefined behaviour stops
# the test with a report. The other test programs run only in the normal
# build (scripts/test.sh). LORVANE_SANITIZE_PROGRAMS=all builds and runs
# every one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"

programs=(
  lorvane_store_tests            # project files, clipboard files
  lorvane_datasource_tests       # text files, workbooks, Access databases, the SQLite ODBC driver
  lorvane_odbc_server_tests      # PostgreSQL's driver on a server of their own
  lorvane_mariadb_server_tests   # MariaDB's driver on a server of their own
  lorvane_app_tests              # the main window and its dialogs, driven by mouse and keys
)
[ "${LORVANE_SANITIZE_PROGRAMS:-}" = all ] && programs=()

# Line tables are enough for the reports' stacks and build faster than full
# debugging information; no benchmarks.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DLORVANE_SANITIZE=ON -DLORVANE_BUILD_TESTS=ON -DLORVANE_BUILD_BENCH=OFF
jobs=$(nproc)
if [ "$jobs" -gt 2 ]; then jobs=$((jobs - 1)); fi
if ((${#programs[@]})); then
  cmake --build "$build" -j "$jobs" --target "${programs[@]}"
  labels="^($(IFS='|'; echo "${programs[*]}"))\$"
else
  cmake --build "$build" -j "$jobs"
  labels="."
fi

# Every report ends its test. Leaks are not looked for: the toolkit and the
# font and driver libraries keep what they allocate until the process ends.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900 -L "$labels"
