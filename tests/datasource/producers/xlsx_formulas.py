#!/usr/bin/env python3
"""Writes workbooks whose formulas have no stored result, as Python writers
store them: openpyxl-formulas.xlsx (an empty result) and
xlsxwriter-formulas.xlsx (0 in place of each result, the workbook marked to
work its formulas out when it opens). Both hold the same sheet Data:
Code, Qty, Total (=Qty*2), Label (="x"&Code), Note.
"""
import openpyxl
import xlsxwriter

ROWS = [("A1", 4, "first"), ("B2", 0, ""), ("C3", 7, "last")]


def rows():
    yield ["Code", "Qty", "Total", "Label", "Note"]
    for i, (code, qty, note) in enumerate(ROWS):
        n = i + 2
        yield [code, qty, f"=B{n}*2", f'="x"&A{n}', note]


book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Data"
for row in rows():
    sheet.append(row)
book.save("openpyxl-formulas.xlsx")

book = xlsxwriter.Workbook("xlsxwriter-formulas.xlsx")
sheet = book.add_worksheet("Data")
for r, row in enumerate(rows()):
    for c, value in enumerate(row):
        if isinstance(value, str) and value.startswith("="):
            sheet.write_formula(r, c, value)
        else:
            sheet.write(r, c, value)
book.close()
