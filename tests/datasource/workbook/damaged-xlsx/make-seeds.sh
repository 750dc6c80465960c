#!/bin/sh
# Remakes the workbooks the damaged copies are made from, each written by
# its own program: openpyxl, xlsxwriter, Excel::Writer::XLSX and
# LibreOffice (saving openpyxl's again). Needs /usr/bin/python3 with
# openpyxl and xlsxwriter, Perl with Excel::Writer::XLSX, and soffice.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
/usr/bin/python3 seeds.py "$work"
perl seeds.pl "$work"
mkdir "$work/lo"
cp "$work/openpyxl-items.xlsx" "$work/lo/libreoffice-items.xlsx"
(cd "$work/lo" && soffice --headless --convert-to "xlsx:Calc MS Excel 2007 XML" --outdir out libreoffice-items.xlsx)
for f in openpyxl-items.xlsx xlsxwriter-items.xlsx excel-writer-xlsx-items.xlsx lo/out/libreoffice-items.xlsx; do
  cp "$work/$f" .
done
rm -rf "$work"
