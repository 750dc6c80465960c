#!/bin/sh
# Remakes the .xlsx workbooks the import tests compare, each with the
# program that writes them, and each one's own CSV export of the same
# sheet: Gnumeric's (indented XML, inline texts), Gnumeric's and
# LibreOffice's in the 1904 date system, and Python writers' formulas
# stored without their results. Needs LibreOffice (soffice), Gnumeric
# (ssconvert) and /usr/bin/python3 with openpyxl, xlsxwriter and xlwt.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
csv_out='csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'

# Gnumeric: source.csv (formulas worked out on reading) as .xlsx, and
# Gnumeric's CSV of what it shows.
ssconvert source.csv gnumeric.xlsx
ssconvert -T Gnumeric_stf:stf_assistant -O 'format=preserve separator=,' gnumeric.xlsx gnumeric.xlsx.csv

# The 1904 date system: the Data sheet xls_workbooks.py writes, saved as
# .xlsx by Gnumeric and by LibreOffice, each exported by its own program.
/usr/bin/python3 -c "import xls_workbooks; xls_workbooks.write_xlsx('$work/source-1904.xlsx', True, False)"
ssconvert "$work/source-1904.xlsx" gnumeric-1904.xlsx
ssconvert -T Gnumeric_stf:stf_assistant -O 'sheet=Data format=preserve separator=,' gnumeric-1904.xlsx \
  gnumeric-1904.xlsx-Data.csv
mkdir "$work/lo"
(cd "$work/lo" && cp ../source-1904.xlsx libreoffice-1904.xlsx &&
  soffice --headless --convert-to "xlsx:Calc MS Excel 2007 XML" --outdir out libreoffice-1904.xlsx &&
  cp out/libreoffice-1904.xlsx . && soffice --headless --convert-to "$csv_out" libreoffice-1904.xlsx)
cp "$work/lo/out/libreoffice-1904.xlsx" libreoffice-1904.xlsx
cp "$work/lo/libreoffice-1904-Data.csv" libreoffice-1904.xlsx-Data.csv

# Python writers' formulas, stored without results.
/usr/bin/python3 xlsx_formulas.py
rm -rf "$work"
