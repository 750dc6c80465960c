#!/usr/bin/env python3
"""Writes the workbooks make-more-fixtures.sh needs.

more_workbooks.py FOLDER writes into FOLDER, for LibreOffice and Gnumeric
to save as .xls and .xlsx:
- times.xlsx: the sheet Times, numbers of a day or more (and less) in a
  time-of-day format (hh:mm:ss, hh:mm:ss AM/PM), beside the same numbers as
  a time elapsed ([h]:mm:ss);
- two-60.xlsx: the sheets rows-60 (the rows of rows-60.csv) and mixed (five
  rows of texts, numbers, dates and booleans, the last text k4);
and writes xlwt-formulas.xls here: xlwt's formulas, which it stores without
their results, in the sheet Data that xlsx_formulas.py writes too.
"""
import csv
import datetime
import os
import sys

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

# serial days, each shown in every format
TIMES = [1.25, 0.25, 45306.75, 1.0, 2 + 86399 / 86400, 3.5]
FORMATS = [("Clock", "hh:mm:ss"), ("Ampm", "hh:mm:ss AM/PM"), ("Elapsed", "[h]:mm:ss")]


def write_times(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Times"
    sheet.append(["Row"] + [name for name, _ in FORMATS])
    for i, days in enumerate(TIMES):
        sheet.append([i + 1] + [days] * len(FORMATS))
        for col, (_, code) in enumerate(FORMATS):
            sheet.cell(row=i + 2, column=col + 2).number_format = code
    book.save(path)


def write_two_sheets(path):
    book = openpyxl.Workbook()
    rows = book.active
    rows.title = "rows-60"
    with open(os.path.join(HERE, "rows-60.csv"), newline="") as f:
        for i, record in enumerate(csv.reader(f)):
            if i == 0:
                rows.append(record)
                continue
            code, name, qty, price, when = record
            rows.append([code, name, int(qty), float(price), datetime.datetime.strptime(when, "%Y-%m-%d")])
            rows.cell(row=i + 1, column=5).number_format = "yyyy-mm-dd"
    mixed = book.create_sheet("mixed")
    mixed.append(["Kind", "Value", "Flag"])
    for row in (["k0", 1.5, True], ["k1", "text", False], ["k2", datetime.datetime(2024, 3, 1), True],
                ["k3", -7, False], ["k4", None, True]):
        mixed.append(row)
    mixed.cell(row=4, column=2).number_format = "yyyy-mm-dd"
    book.save(path)


# The sheet Data of xlsx_formulas.py: Code, Qty, Total (=Qty*2), Label
# (="x"&Code), Note.
FORMULA_ROWS = [("A1", 4, "first"), ("B2", 0, ""), ("C3", 7, "last")]


def formula_rows():
    yield ["Code", "Qty", "Total", "Label", "Note"]
    for i, (code, qty, note) in enumerate(FORMULA_ROWS):
        n = i + 2
        yield [code, qty, f"=B{n}*2", f'="x"&A{n}', note]


def write_xlwt_formulas(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    for r, row in enumerate(formula_rows()):
        for c, value in enumerate(row):
            if isinstance(value, str) and value.startswith("="):
                sheet.write(r, c, xlwt.Formula(value[1:]))
            elif value != "":
                sheet.write(r, c, value)
    book.save(path)


if __name__ == "__main__":
    write_times(os.path.join(sys.argv[1], "times.xlsx"))
    write_two_sheets(os.path.join(sys.argv[1], "two-60.xlsx"))
    write_xlwt_formulas(os.path.join(HERE, "xlwt-formulas.xls"))
