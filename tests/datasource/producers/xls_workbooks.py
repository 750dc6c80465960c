#!/usr/bin/env python3
"""Writes the workbooks the .xls fixtures are made from.

xls_workbooks.py FOLDER writes into FOLDER:
- source.xlsx: the sheets Data (texts in Greek, Cyrillic and Japanese,
  currency, numbers, formulas giving numbers, booleans and errors, booleans,
  dates, times, date-times, percentages, a text over two lines), Long (a
  text of 17,550 characters and one with formatting runs) and Labels (formulas giving texts and an empty
  text), with every formula's result stored, for Gnumeric and LibreOffice
  to save as .xls;
- source-1904.xlsx: its Data sheet alone in the 1904 date system;
and writes xlwt-1904.xls here: the same Data and Long sheets written by
xlwt, in the 1904 date system.
"""
import datetime
import os
import sys

import xlsxwriter
import xlwt

HEADER = ["Code", "Name", "Price", "Euro", "Qty", "Total", "Big", "Check", "Flag", "When", "At", "Stamp",
          "Share", "Note"]
# code, name, price, euro, qty, flag, date, time, date-time, share, note
ROWS = [
    ("LV1", "Ελληνικά", 1.5, 2.25, 4, True, datetime.date(2024, 1, 15), datetime.time(12, 30, 0),
     datetime.datetime(2024, 2, 29, 8, 5, 9), 0.125, "plain"),
    ("LV2", "Привет мир", 12.5, 1234.5, 2, False, datetime.date(1999, 12, 31), datetime.time(0, 0, 1),
     datetime.datetime(1904, 3, 1, 23, 59, 59), 1, "two\nlines"),
    ("LV3", "日本語テキスト", -3.25, 0, 7, True, datetime.date(2000, 2, 29), datetime.time(23, 59, 59),
     datetime.datetime(2038, 1, 19, 3, 14, 7), -0.5, ""),
]
ERRORS = [("=1/0", "#DIV/0!"), ("=NA()", "#N/A"), ("=SQRT(-1)", "#NUM!")]
LONG_TEXT = "".join("Line %05d of a long text. " % i for i in range(650))

MONEY = '"$"#,##0.00'
EURO = '#,##0.00 [$€-407]'
DAY = "yyyy-mm-dd"
TIME = "hh:mm:ss"
STAMP = "yyyy-mm-dd hh:mm:ss"
SHARE = "0.00%"


def write_xlsx(path, date_1904, all_sheets):
    book = xlsxwriter.Workbook(path, {"date_1904": date_1904})
    fmt = {code: book.add_format({"num_format": code}) for code in (MONEY, EURO, DAY, TIME, STAMP, SHARE)}
    data = book.add_worksheet("Data")
    data.write_row(0, 0, HEADER)
    for i, (code, name, price, euro, qty, flag, day, time, stamp, share, note) in enumerate(ROWS):
        r, n = i + 1, i + 2
        data.write_string(r, 0, code)
        data.write_string(r, 1, name)
        data.write_number(r, 2, price, fmt[MONEY])
        data.write_number(r, 3, euro, fmt[EURO])
        data.write_number(r, 4, qty)
        data.write_formula(r, 5, f"=C{n}*E{n}", fmt[MONEY], price * qty)
        data.write_formula(r, 6, f"=E{n}>3", None, qty > 3)
        data.write_formula(r, 7, ERRORS[i][0], None, ERRORS[i][1])
        data.write_boolean(r, 8, flag)
        data.write_datetime(r, 9, datetime.datetime.combine(day, datetime.time()), fmt[DAY])
        data.write_datetime(r, 10, time, fmt[TIME])
        data.write_datetime(r, 11, stamp, fmt[STAMP])
        data.write_number(r, 12, share, fmt[SHARE])
        if note:
            data.write_string(r, 13, note)
    if all_sheets:
        long = book.add_worksheet("Long")
        long.write_row(0, 0, ["Text", "Size"])
        long.write_string(1, 0, LONG_TEXT)
        long.write_number(1, 1, len(LONG_TEXT))
        # A text in two formats, kept with its formatting runs.
        long.write_rich_string(2, 0, book.add_format({"bold": True}), "Bold", " and ",
                               book.add_format({"italic": True}), "italic Ελληνικά")
        long.write_number(2, 1, len("Bold and italic Ελληνικά"))
        labels = book.add_worksheet("Labels")
        labels.write_row(0, 0, ["Code", "Label", "Empty", "Shown"])
        for i, (code, name, *_) in enumerate(ROWS):
            n = i + 2
            labels.write_string(i + 1, 0, code)
            labels.write_formula(i + 1, 1, f'=A{n}&"-"&{i}', None, f"{code}-{i}")
            labels.write_formula(i + 1, 2, '=""', None, "")
            labels.write_formula(i + 1, 3, f"=Data!B{n}", None, name)
    book.close()


def write_xlwt(path):
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = True
    style = {code: xlwt.easyxf(num_format_str=code) for code in (MONEY, EURO, DAY, TIME, STAMP, SHARE)}
    data = book.add_sheet("Data")
    for c, name in enumerate(HEADER):
        data.write(0, c, name)
    for i, (code, name, price, euro, qty, flag, day, time, stamp, share, note) in enumerate(ROWS):
        r, n = i + 1, i + 2
        data.write(r, 0, code)
        data.write(r, 1, name)
        data.write(r, 2, price, style[MONEY])
        data.write(r, 3, euro, style[EURO])
        data.write(r, 4, qty)
        # xlwt stores no result for its formulas.
        data.write(r, 5, xlwt.Formula(f"C{n}*E{n}"), style[MONEY])
        data.write(r, 8, flag)
        data.write(r, 9, day, style[DAY])
        data.write(r, 10, time, style[TIME])
        data.write(r, 11, stamp, style[STAMP])
        data.write(r, 12, share, style[SHARE])
        if note:
            data.write(r, 13, note)
    long = book.add_sheet("Long")
    long.write(0, 0, "Text")
    long.write(0, 1, "Size")
    long.write(1, 0, LONG_TEXT)
    long.write(1, 1, len(LONG_TEXT))
    book.save(path)


if __name__ == "__main__":
    folder = sys.argv[1]
    write_xlsx(os.path.join(folder, "source.xlsx"), False, True)
    write_xlsx(os.path.join(folder, "source-1904.xlsx"), True, False)
    write_xlwt(os.path.join(os.path.dirname(os.path.abspath(__file__)), "xlwt-1904.xls"))
