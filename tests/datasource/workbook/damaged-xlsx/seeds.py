#!/usr/bin/env python3
"""The rows of the workbooks the damaged copies are made from, and those
workbooks as openpyxl and xlsxwriter write them.

Two sheets: "Items", a header and 60 rows of texts (accents, CJK, an
ampersand and angle brackets, some repeated) and numbers (whole, negative,
with decimals), and "Small", a header and two rows. Run by make-seeds.sh,
which also writes items.tsv for the Perl writer."""
import sys


def items():
    names = ["Café {}", "Bolt & Nut {}", "<Widget> {}", "日本語 {}", "Plain {}"]
    notes = ["first", "again", "", "again", "last one"]
    rows = [["Code", "Name", "Qty", "Price", "Note"]]
    for i in range(1, 61):
        rows.append(["C%03d" % i, names[i % 5].format(i), (i * 7) % 50, i * 1.25 - 10, notes[i % 5]])
    return rows


def small():
    return [["Key", "Value"], ["a", 1], ["b", 2.5]]


def sheets():
    return [("Items", items()), ("Small", small())]


def write_openpyxl(path):
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, rows in sheets():
        sheet = book.create_sheet(name)
        for row in rows:
            sheet.append([None if v == "" else v for v in row])
    book.save(path)


def write_xlsxwriter(path):
    import xlsxwriter
    book = xlsxwriter.Workbook(path)
    for name, rows in sheets():
        sheet = book.add_worksheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value != "":
                    sheet.write(r, c, value)
    book.close()


def write_tsv(folder):
    for name, rows in sheets():
        with open("%s/%s.tsv" % (folder, name.lower()), "w", encoding="utf-8") as out:
            for row in rows:
                out.write("\t".join(str(v) for v in row) + "\n")


if __name__ == "__main__":
    folder = sys.argv[1]
    write_openpyxl(folder + "/openpyxl-items.xlsx")
    write_xlsxwriter(folder + "/xlsxwriter-items.xlsx")
    write_tsv(folder)
