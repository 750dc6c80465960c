#!/bin/sh
# Prints the same labels with two builds of the program and compares what
# they put out, as a person would look at it:
#   - PrintRun/N's PDF, each page drawn by poppler (pdftoppm) at each
#     resolution given, compared byte for byte;
#   - the 1,000 PNG files of SaveAsImageRun/1000, compared byte for byte
#     (and pixel for pixel where the files differ).
# Prints what differs and exits with status 1 when anything does.
#
#   bench/print/compare-output.sh BEFORE_BUILD AFTER_BUILD [labels] [dpi ...]
# for instance: bench/print/compare-output.sh ../main/build build 1000 150 300 600
# The labels default to 1000 and the resolution to 300 dots per inch.
set -eu
[ $# -ge 2 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
before=$1
after=$2
labels=${3:-1000}
[ $# -ge 3 ] && shift 3 || shift $#
dpis=${*:-300}
for tool in pdftoppm cmp compare; do
  command -v $tool >/dev/null || { echo "$tool is needed (poppler-utils, diffutils, imagemagick)" >&2; exit 2; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

for side in before after; do
  eval build=\$$side
  LORVANE_BENCH_OUT="$out/$side" "$build/bin/lorvane_print_bench" \
    --benchmark_filter="^PrintRun/$labels\$|^SaveAsImageRun/1000/" >"$out/$side.log" 2>&1 || {
    cat "$out/$side.log" >&2
    echo "the $side build's run failed" >&2
    exit 1
  }
done

differs=0
pdf=PrintRun-$labels.pdf
echo "$pdf: $(wc -c <"$out/before/$pdf") bytes before, $(wc -c <"$out/after/$pdf") after"
for dpi in $dpis; do
  pdftoppm -r "$dpi" "$out/before/$pdf" "$out/b"
  pdftoppm -r "$dpi" "$out/after/$pdf" "$out/a"
  pages=0
  bytes=0
  for page in "$out"/b-*.ppm; do
    other="$out/a-${page##*/b-}"
    [ -f "$other" ] || { echo "  page ${page##*/b-} is missing after" >&2; differs=1; continue; }
    pages=$((pages + 1))
    bytes=$((bytes + $(cmp -l "$page" "$other" | wc -l)))
  done
  [ "$(ls "$out"/a-*.ppm | wc -l)" -eq "$pages" ] || { echo "  the page counts differ" >&2; differs=1; }
  echo "  $pages pages at $dpi dpi: $bytes bytes of their pixels differ"
  [ "$bytes" -eq 0 ] || differs=1
  rm -f "$out"/b-*.ppm "$out"/a-*.ppm
done

images=0
changed=0
for image in "$out"/before/images/*; do
  images=$((images + 1))
  other="$out/after/images/${image##*/}"
  if [ ! -f "$other" ]; then
    echo "  ${image##*/} is missing after" >&2
    changed=$((changed + 1))
  elif ! cmp -s "$image" "$other"; then
    echo "  ${image##*/}: $(compare -metric AE "$image" "$other" null: 2>&1) pixels differ"
    changed=$((changed + 1))
  fi
done
echo "SaveAsImageRun/1000: $images images, $changed differ"
[ "$changed" -eq 0 ] || differs=1
exit $differs
