#!/usr/bin/env python3
"""Writes openpyxl-sheet-names.xlsx here: sheets whose names differ only by
an apostrophe (Bobs, Bob's) or by double quotes (Say "Hi", Say Hi), which
the sheet list shows alike, each with rows of its own: a header Name, Sheet
and a row per value, the first value naming its sheet.
make-sheet-names.sh has LibreOffice save it as .xls too."""
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
SHEETS = [("Bobs", 2), ("Bob's", 3), ('Say "Hi"', 1), ("Say Hi", 4)]


def main():
    book = openpyxl.Workbook()
    book.remove(book.active)
    for title, rows in SHEETS:
        sheet = book.create_sheet(title)
        sheet.append(["Name", "Sheet"])
        for k in range(rows):
            sheet.append(["%s %d" % (title, k + 1), title])
    book.save(os.path.join(HERE, "openpyxl-sheet-names.xlsx"))


if __name__ == "__main__":
    main()
