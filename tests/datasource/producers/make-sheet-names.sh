#!/bin/sh
# Remakes the workbooks whose sheet names differ only by an apostrophe or
# by double quotes: openpyxl-sheet-names.xlsx (sheet_names.py) and
# libreoffice-sheet-names.xls, LibreOffice's .xls of it.
# Needs /usr/bin/python3 with openpyxl, and LibreOffice (soffice).
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
/usr/bin/python3 sheet_names.py
cp openpyxl-sheet-names.xlsx "$work/libreoffice-sheet-names.xlsx"
(cd "$work" && soffice --headless --convert-to "xls:MS Excel 97" --outdir out libreoffice-sheet-names.xlsx)
cp "$work/out/libreoffice-sheet-names.xls" .
rm -rf "$work"
