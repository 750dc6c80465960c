#!/usr/bin/env bash
# Configures and builds Lorvane into build/ (or $LORVANE_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_BUILD_DIR:-$root/build}"
# Optimised, without debugging information: a fifth less compile time on the
# machines that run the tests (a debugger's build is configured by hand with
# -DCMAKE_BUILD_TYPE=RelWithDebInfo).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"
# Leave a core free on small machines; the link steps are memory-hungry.
jobs=$(nproc)
if [ "$jobs" -gt 2 ]; then jobs=$((jobs - 1)); fi
cmake --build "$build" -j "$jobs"
