#!/usr/bin/perl
# The workbook of seeds.py as Excel::Writer::XLSX writes it, from the
# sheets seeds.py wrote as tab-separated text into the folder given.
use strict;
use warnings;
use Excel::Writer::XLSX;

my $folder = shift;
my $book = Excel::Writer::XLSX->new("$folder/excel-writer-xlsx-items.xlsx");
for my $name ("Items", "Small") {
    my $sheet = $book->add_worksheet($name);
    open(my $in, "<:encoding(UTF-8)", "$folder/" . lc($name) . ".tsv") or die;
    my $r = 0;
    while (my $line = <$in>) {
        chomp $line;
        my @values = split(/\t/, $line, -1);
        for my $c (0 .. $#values) {
            my $v = $values[$c];
            next if $v eq "";
            if ($r > 0 && $v =~ /^-?[0-9.]+$/) { $sheet->write_number($r, $c, $v); }
            else { $sheet->write_string($r, $c, $v); }
        }
        $r++;
    }
    close($in);
}
$book->close();
