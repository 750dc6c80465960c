#!/usr/bin/env bash
# Installs what Lorvane needs, builds the program (and only what it installs:
# no tests, no benchmarks) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF
exec "${LORVANE_BUILD_DIR:-$root/build}/bin/lorvane" "$@"
