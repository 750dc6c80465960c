#!/usr/bin/env bash
# Times the program's import of a CSV file beside sqlite3's own .import of
# the same file, one after the other on the same machine:
#
#   bench/import/compare-sqlite.sh BUILD_DIR [CSV]
#
# Without CSV, a 100,000-row, 10-column file like the benchmark's own is
# written first. Needs sqlite3 and hyperfine (scripts/install-deps.sh).
set -euo pipefail
build=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv=${2:-}
if [ -z "$csv" ]; then
  csv=$work/rows.csv
  /usr/bin/python3 - "$csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("Code,Name,Street,City,Zip,Phone,Qty,Price,Date,Note\n")
    for i in range(1, 100001):
        f.write(",".join([f"C{i:07d}", f"Customer {i}", f"{i % 997} Market Street", f"Town {i % 101}",
                          str(10000 + i % 89999), f"+1 555 {i % 10000000:07d}", str(i % 50),
                          f"{i % 1000}.{i % 100:02d}", f"2026-{1 + i % 12:02d}-{1 + i % 28:02d}",
                          f"Note for row {i}"]) + "\n")
PY
fi
hyperfine -N --warmup 2 --runs 15 --prepare "rm -f $work/sqlite.db" \
  "sqlite3 $work/sqlite.db '.import --csv $csv rows'"
LORVANE_BENCH_CSV=$csv "$build/bin/lorvane_import_bench" --benchmark_filter='^Import/100000$' \
  --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
