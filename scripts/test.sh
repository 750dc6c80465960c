#!/usr/bin/env bash
# Installs what Lorvane needs, builds it with its tests and benchmarks and
# runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DLORVANE_BUILD_TESTS=ON -DLORVANE_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
