#!/bin/sh
# Remakes the workbooks of cell kinds the other fixture scripts leave out,
# each with the program that writes such files and each one's own CSV
# export of its sheets (<file>-<sheet>.csv):
# - libreoffice-flags.xls: True/False cells and errors, as LibreOffice
#   writes them;
# - libreoffice-times.xls/.xlsx and gnumeric-times.xls/.xlsx: numbers of a
#   day or more in a time-of-day format;
# - libreoffice-two-60.xls and gnumeric-two-60.xls: workbooks of two sheets,
#   which the damaged-workbook corpus (../workbook/xls-corpus) is also made from;
# - xlwt-formulas.xls, writeexcel-formulas.xls and
#   excel-writer-xlsx-formulas.xlsx: formulas stored without their results.
# Needs LibreOffice (soffice), Gnumeric (ssconvert), /usr/bin/python3 with
# openpyxl and xlwt, and Perl with Spreadsheet::WriteExcel and
# Excel::Writer::XLSX.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
export HOME="$work"  # LibreOffice keeps a profile there
csv_in='CSV:44,34,76,1'
# Every sheet, each cell as shown.
csv_out='csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1'

libreoffice() {  # source, filter, fixture: the fixture and its sheets' CSV
  rm -rf "$work/lo" && mkdir "$work/lo"
  (cd "$work/lo" && soffice --headless --infilter="$csv_in" --convert-to "$2" --outdir out "$1" &&
    cp out/* "$3" && soffice --headless --convert-to "$csv_out" "$3")
  cp "$work/lo/$3" "$3"
  for csv in "$work"/lo/"${3%.*}"-*.csv; do cp "$csv" "$3-${csv##*/${3%.*}-}"; done
}
gnumeric() {  # source, fixture, sheets...
  source=$1 fixture=$2; shift 2
  ssconvert "$source" "$fixture"
  for sheet in "$@"; do
    ssconvert -T Gnumeric_stf:stf_assistant -O "sheet=$sheet format=preserve separator=," "$fixture" "$fixture-$sheet.csv"
  done
}

# True/False cells, which LibreOffice writes a byte longer than their
# fields, and formulas giving errors, in the sheet Flags.
cp flags-source.csv "$work/Flags.csv"
libreoffice "$work/Flags.csv" "xls:MS Excel 97" libreoffice-flags.xls

/usr/bin/python3 more_workbooks.py "$work"
libreoffice "$work/times.xlsx" "xls:MS Excel 97" libreoffice-times.xls
libreoffice "$work/times.xlsx" "xlsx:Calc MS Excel 2007 XML" libreoffice-times.xlsx
gnumeric "$work/times.xlsx" gnumeric-times.xls Times
gnumeric "$work/times.xlsx" gnumeric-times.xlsx Times
libreoffice "$work/two-60.xlsx" "xls:MS Excel 97" libreoffice-two-60.xls
ssconvert -T Gnumeric_Excel:excel_biff8 "$work/two-60.xlsx" gnumeric-two-60.xls
for sheet in rows-60 mixed; do
  ssconvert -T Gnumeric_stf:stf_assistant -O "sheet=$sheet format=preserve separator=," gnumeric-two-60.xls \
    "gnumeric-two-60.xls-$sheet.csv"
done

perl perl_formulas.pl
rm -rf "$work"
