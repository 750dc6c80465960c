#!/bin/sh
# Remakes the workbooks and text files the import tests compare, each with
# the program that writes such files, and each one's own CSV export of the
# same sheet. Needs LibreOffice (soffice), Gnumeric (ssconvert), iconv,
# the locales package's sources (localedef), /usr/bin/python3 with
# xlsxwriter and xlwt, and what make-escapes.sh needs.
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

# The UTF-8 text again as iconv writes UTF-16, without a byte-order mark.
iconv -f UTF-8 -t UTF-16LE text-utf-8.csv > text-utf-16le.csv
iconv -f UTF-8 -t UTF-16BE text-utf-8.csv > text-utf-16be.csv

# .xls workbooks of both formats, from each program that writes them, made
# from the sheets xls_workbooks.py writes (which also writes xlwt-1904.xls
# itself). Each sheet is exported to CSV by the program that wrote the file
# (<file>-<sheet>.csv); the Excel 5.0/95 files also by LibreOffice
# (<file>-<sheet>.lo.csv), which reads their texts in the workbook's code
# page where Gnumeric reads a text cell in its font's.
/usr/bin/python3 xls_workbooks.py "$work"
gnumeric_csv() {  # workbook, sheets...
  book=$1; shift
  for sheet in "$@"; do
    ssconvert -T Gnumeric_stf:stf_assistant -O "sheet=$sheet format=preserve separator=," "$book" "${book%.xls}-$sheet.csv"
  done
}
libreoffice_csv() {  # workbook, suffix, sheets...
  book=$1; suffix=$2; shift 2
  rm -rf "$work/lo" && mkdir "$work/lo" && cp "$book" "$work/lo/"
  (cd "$work/lo" && soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1" "$book")
  for sheet in "$@"; do cp "$work/lo/${book%.xls}-$sheet.csv" "${book%.xls}-$sheet$suffix.csv"; done
}
# Gnumeric writes an Excel 5.0/95 file's texts in the code page of its
# locale: Greek (1253) and Japanese (932) from locales made here.
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
localedef -i el_GR -f UTF-8 "$LOCPATH/el_GR.UTF-8"
localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/source.xlsx" gnumeric-97.xls
LC_CTYPE=el_GR.UTF-8 ssconvert -T Gnumeric_Excel:excel_biff7 "$work/source.xlsx" gnumeric-95.xls
LC_CTYPE=ja_JP.UTF-8 ssconvert -T Gnumeric_Excel:excel_biff7 "$work/source-1904.xlsx" gnumeric-95-japanese.xls
# Both formats in one file, the Excel 5.0/95 one in Windows-1252, which has
# no Greek, Cyrillic or Japanese letters.
ssconvert -T Gnumeric_Excel:excel_dsf "$work/source-1904.xlsx" gnumeric-dual.xls
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/source-1904.xlsx" gnumeric-1904.xls
unset LOCPATH
gnumeric_csv gnumeric-97.xls Data Long Labels
gnumeric_csv gnumeric-95.xls Data Long Labels
gnumeric_csv gnumeric-95-japanese.xls Data
gnumeric_csv gnumeric-dual.xls Data
gnumeric_csv gnumeric-1904.xls Data
gnumeric_csv xlwt-1904.xls Data Long
libreoffice_csv gnumeric-95.xls .lo Data Long Labels
libreoffice_csv gnumeric-95-japanese.xls .lo Data
(cd "$work" && soffice --headless --convert-to "xls:MS Excel 97" source.xlsx source-1904.xlsx)
cp "$work/source.xls" libreoffice-97.xls
cp "$work/source-1904.xls" libreoffice-1904.xls
libreoffice_csv libreoffice-97.xls "" Data Long
libreoffice_csv libreoffice-1904.xls "" Data

# Workbooks of 60 rows from both programs, in both .xls formats from
# Gnumeric, which the damaged-workbook corpus (../workbook/xls-corpus) is made from.
soffice --headless --infilter="$csv_in" --convert-to xls --outdir "$work" rows-60.csv
cp "$work/rows-60.xls" libreoffice-60.xls
cp libreoffice-60.xls "$work/libreoffice-60.xls"
(cd "$work" && soffice --headless --convert-to "$csv_out" libreoffice-60.xls)
cp "$work/libreoffice-60.csv" libreoffice-60.xls.csv
ssconvert -T Gnumeric_Excel:excel_biff8 rows-60.csv gnumeric-60.xls
ssconvert -T Gnumeric_Excel:excel_biff7 rows-60.csv gnumeric-95-60.xls
for book in gnumeric-60 gnumeric-95-60; do
  ssconvert -T Gnumeric_stf:stf_assistant -O 'format=preserve separator=,' $book.xls $book.xls.csv
done

# A Python writer's workbook with phonetic readings.
python3 phonetic_workbook.py
rm -rf "$work"

# The workbooks whose texts hold escapes, from every writer of them.
sh make-escapes.sh
