#!/usr/bin/env bash
# Configures and builds Lorvane into build/ (or $LORVANE_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# Leave a core free on small machines; the link steps are memory-hungry.
jobs=$(nproc)
if [ "$jobs" -gt 2 ]; then jobs=$((jobs - 1)); fi
cmake --build "$build" -j "$jobs"
