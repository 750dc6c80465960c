#!/usr/bin/env bash
# Installs what Lorvane needs, builds it with its tests and benchmarks and
# runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DLORVANE_BUILD_TESTS=ON -DLORVANE_BUILD_BENCH=ON
# The program's own files through clang as well (LORVANE_CLANG_CHECK=all adds
# the tests and benchmarks, twice the time).
LORVANE_CLANG_CHECK="${LORVANE_CLANG_CHECK:-src}" "$root/scripts/clang-check.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
