#!/usr/bin/env bash
# Installs what Lorvane needs, builds it and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${LORVANE_BUILD_DIR:-$root/build}/bin/lorvane" "$@"
