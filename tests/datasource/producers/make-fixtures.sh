#!/bin/sh
# Remakes the workbooks and text files the import tests compare, each with
# the program that writes such files, and each one's own CSV export of the
# same sheet. Needs LibreOffice (soffice) and Gnumeric (ssconvert).
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
csv_in='CSV:44,34,76,1'
csv_out='csv:Text - txt - csv (StarCalc):44,34,76,1'

# LibreOffice: source.csv (formulas evaluated on reading) as .xls and .xlsx,
# and each workbook exported back to CSV by LibreOffice itself.
for ext in xls xlsx; do
  soffice --headless --infilter="$csv_in" --convert-to $ext --outdir "$work" source.csv
  cp "$work/source.$ext" "libreoffice.$ext"
  cp "libreoffice.$ext" "$work/libreoffice.$ext"
  (cd "$work" && soffice --headless --convert-to "$csv_out" "libreoffice.$ext" && mv libreoffice.csv "libreoffice.$ext.csv")
  cp "$work/libreoffice.$ext.csv" .
done

# LibreOffice keeps no text results of formulas in .xls files: a sheet whose
# formulas give only numbers, booleans and errors.
soffice --headless --infilter="$csv_in" --convert-to xls --outdir "$work" values-source.csv
cp "$work/values-source.xls" libreoffice-values.xls
cp libreoffice-values.xls "$work/libreoffice-values.xls"
(cd "$work" && soffice --headless --convert-to "$csv_out" libreoffice-values.xls)
cp "$work/libreoffice-values.csv" libreoffice-values.xls.csv

# A formula that shows a text cell, which LibreOffice stores as 0 too.
soffice --headless --infilter="$csv_in" --convert-to xls --outdir "$work" refs-source.csv
cp "$work/refs-source.xls" libreoffice-refs.xls

# Gnumeric: the same source as .xls, and Gnumeric's CSV of what it shows.
ssconvert source.csv gnumeric.xls
ssconvert -T Gnumeric_stf:stf_assistant -O 'format=preserve separator=,' gnumeric.xls gnumeric.xls.csv

# Many texts, so that the shared texts of an .xls run over several records,
# from both programs.
ssconvert texts-source.csv gnumeric-texts.xls
ssconvert -T Gnumeric_stf:stf_assistant -O 'format=preserve separator=,' gnumeric-texts.xls gnumeric-texts.xls.csv
soffice --headless --infilter="$csv_in" --convert-to xls --outdir "$work" texts-source.csv
cp "$work/texts-source.xls" libreoffice-texts.xls
cp libreoffice-texts.xls "$work/libreoffice-texts.xls"
(cd "$work" && soffice --headless --convert-to "$csv_out" libreoffice-texts.xls)
cp "$work/libreoffice-texts.csv" libreoffice-texts.xls.csv

# Text files LibreOffice writes in other encodings, from the rows whose
# characters Windows-1252 has; text-utf-8.csv is the same sheet in UTF-8.
grep -v '^LV000004' source.csv > "$work/text.csv"
for spec in "44,34,76 text-utf-8.csv" "44,34,1 text-windows-1252.csv" "44,34,65535 text-utf-16.csv" \
            "9,34,76 text-utf-8-tab.txt"; do
  set -- $spec
  rm -rf "$work/out"
  soffice --headless --infilter="$csv_in" --convert-to "csv:Text - txt - csv (StarCalc):$1" --outdir "$work/out" "$work/text.csv"
  cp "$work/out/text.csv" "$2"
done

# A Python writer's workbook with phonetic readings.
python3 phonetic_workbook.py
rm -rf "$work"
