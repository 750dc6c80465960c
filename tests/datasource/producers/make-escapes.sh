#!/bin/sh
# Remakes the .xlsx workbooks whose texts hold line breaks and underscores,
# with times elapsed and dates, from every program that writes them, and
# what each shows: its own CSV export or read-back where it has one,
# LibreOffice's otherwise. Needs /usr/bin/python3 with xlsxwriter, pandas
# and openpyxl, node with the npm packages xlsx (SheetJS) and exceljs in
# the folder NODE_MODULES names, and LibreOffice (soffice).
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
csv_out='csv:Text - txt - csv (StarCalc):44,34,76,1'

/usr/bin/python3 escapes_workbooks.py
NODE_PATH="${NODE_MODULES:?the folder of node_modules with xlsx and exceljs}" node escapes_workbooks.js

# LibreOffice saves xlsxwriter's workbook again as .xlsx. (Gnumeric is
# left out: it neither writes nor reads these escapes.)
cp xlsxwriter-escapes.xlsx "$work/source.xlsx"
(cd "$work" && soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir out source.xlsx)
cp "$work/out/source.xlsx" libreoffice-escapes.xlsx
# And as .xls, whose texts need no escapes but whose times elapsed read as
# those of .xlsx.
(cd "$work" && soffice --headless --convert-to xls:"MS Excel 97" --outdir out source.xlsx)
cp "$work/out/source.xls" libreoffice-escapes.xls

# What LibreOffice shows of the workbooks of writers that read none back,
# and of its own.
for book in xlsxwriter-escapes.xlsx exceljs-escapes.xlsx libreoffice-escapes.xlsx libreoffice-escapes.xls; do
  cp "$book" "$work/$book"
  (cd "$work" && soffice --headless --convert-to "$csv_out" "$book")
  cp "$work/${book%.*}.csv" "$book.csv"
done
rm -rf "$work"
