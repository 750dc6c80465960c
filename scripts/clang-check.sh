#!/usr/bin/env bash
# Compiles every file of the build with clang too (syntax and types only), with the flags the build gives
# it; prints each failing file with clang's errors. LORVANE_CLANG_CHECK=src leaves out tests and benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LORVANE_BUILD_DIR:-$root/build}"
commands="$build/compile_commands.json"
clang="${LORVANE_CLANG:-$(command -v clang++-14 || command -v clang++ || true)}"
[ -n "$clang" ] || { echo "clang-check: no clang++ (Debian package clang-14)" >&2; exit 2; }
[ -f "$commands" ] || { echo "clang-check: $commands missing; run scripts/build.sh first" >&2; exit 2; }
exec python3 - "$commands" "$clang" "$(nproc)" "${LORVANE_CLANG_CHECK:-all}" <<'PY'
import json, shlex, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
commands, clang, jobs, scope = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
def check(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    line, skip = [clang, "-fsyntax-only"], False
    for a in args[1:]:
        if skip: skip = False
        elif a == "-o": skip = True
        elif a != "-c": line.append(a)
    done = subprocess.run(line, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], done.returncode, done.stderr
start = time.monotonic()
with open(commands) as f:
    entries = json.load(f)
if scope == "src":
    entries = [e for e in entries if "/tests/" not in e["file"] and "/bench/" not in e["file"]]
with ThreadPoolExecutor(jobs) as pool:
    results = list(pool.map(check, entries))
failed = [r for r in results if r[1] != 0]
for path, _, errors in failed:
    print(f"FAILED {path}\n{errors}", end="")
print(f"clang-check: {len(results)} files, {len(failed)} failed, {time.monotonic() - start:.0f} s")
sys.exit(1 if failed else 0)
PY
