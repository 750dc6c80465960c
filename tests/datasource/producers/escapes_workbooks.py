#!/usr/bin/env python3
"""Writes .xlsx workbooks whose texts hold line breaks and underscores, with
times elapsed ([h]:mm:ss) and dates, as Python's writers write them:

- xlsxwriter-escapes.xlsx: xlsxwriter in constant-memory mode, which writes
  its texts inline with _x000D_ for a carriage return and _x005F_ for an
  underscore that begins such a pattern;
- pandas-escapes.xlsx: pandas through openpyxl (no time elapsed: pandas
  writes time spans as plain numbers), and pandas-escapes.xlsx.csv, what
  pandas reads back from it.

Each holds the sheet Data: Code, a column named over two lines, Note, Hours
and When.
"""
import datetime

import pandas
import xlsxwriter

HEADER = ["Code", "Two\r\nlines", "Note", "Hours", "When"]
ROWS = [
    ("LV1", "line1\r\nline2", "_x0041_ stays", 1.25, datetime.datetime(2024, 1, 15)),
    ("LV2", "tab\there", "under_score", 0.5, datetime.datetime(2024, 2, 29, 8, 5, 9)),
    ("LV3", "Ελληνικά\nnext", "x_y_z", 2.75, datetime.datetime(1999, 12, 31)),
]

book = xlsxwriter.Workbook("xlsxwriter-escapes.xlsx", {"constant_memory": True})
sheet = book.add_worksheet("Data")
hours = book.add_format({"num_format": "[h]:mm:ss"})
day = book.add_format({"num_format": "yyyy-mm-dd"})
stamp = book.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
sheet.write_row(0, 0, HEADER)
for r, (code, text, note, span, when) in enumerate(ROWS, start=1):
    sheet.write_row(r, 0, [code, text, note])
    sheet.write_number(r, 3, span, hours)
    sheet.write_datetime(r, 4, when, stamp if when.time() != datetime.time() else day)
book.close()

# Times of day in every row, so that pandas writes the column one way.
frame = pandas.DataFrame({
    "Code": [row[0] for row in ROWS],
    "Two\r\nlines": [row[1] for row in ROWS],
    "Note": ["plain", "under_score", "x_y_z"],
    "When": [datetime.datetime(2024, 1, 15, 10, 30), datetime.datetime(2024, 2, 29, 8, 5, 9),
             datetime.datetime(1999, 12, 31, 23, 59, 59)],
})
frame.to_excel("pandas-escapes.xlsx", sheet_name="Data", index=False, engine="openpyxl")
pandas.read_excel("pandas-escapes.xlsx", sheet_name="Data").to_csv("pandas-escapes.xlsx.csv", index=False,
                                                                  lineterminator="\n")
