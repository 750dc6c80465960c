#!/usr/bin/perl
# Writes the sheet Data of xlsx_formulas.py (Code, Qty, Total (=Qty*2),
# Label (="x"&Code), Note) as the Perl writers store formulas, without
# working them out: writeexcel-formulas.xls (Spreadsheet::WriteExcel: 0 for
# each result, each formula marked to be worked out always and when the
# workbook opens) and excel-writer-xlsx-formulas.xlsx (Excel::Writer::XLSX:
# 0 for each result, the workbook marked to work its formulas out when it
# opens).
use strict;
use warnings;
use Spreadsheet::WriteExcel;
use Excel::Writer::XLSX;

my @rows = (["A1", 4, "first"], ["B2", 0, ""], ["C3", 7, "last"]);
for my $book (Spreadsheet::WriteExcel->new("writeexcel-formulas.xls"),
              Excel::Writer::XLSX->new("excel-writer-xlsx-formulas.xlsx")) {
    my $sheet = $book->add_worksheet("Data");
    $sheet->write_row(0, 0, ["Code", "Qty", "Total", "Label", "Note"]);
    for my $i (0 .. $#rows) {
        my ($code, $qty, $note) = @{$rows[$i]};
        my $n = $i + 2;
        $sheet->write_string($i + 1, 0, $code);
        $sheet->write_number($i + 1, 1, $qty);
        $sheet->write_formula($i + 1, 2, "=B$n*2");
        $sheet->write_formula($i + 1, 3, "=\"x\"&A$n");
        $sheet->write_string($i + 1, 4, $note) if $note ne "";
    }
    $book->close();
}
