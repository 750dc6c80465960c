#!/usr/bin/env python3
"""Writes workbooks of Excel 2.x, 3.0 and 4.0 byte by byte, as those versions
stored them: a plain stream of records (no compound file), each a type, a
length and its bytes, from a BOF record to an EOF record.

- excel2.xls: an Excel 2.x sheet (BOF 0x0009);
- excel3.xls: an Excel 3.0 sheet (BOF 0x0209);
- excel4.xls: an Excel 4.0 sheet (BOF 0x0409);
- excel4-workbook.xls: an Excel 4.0 workbook: its globals (BOF 0x0409 of
  type 0x0100) with one BUNDLESHEET record, then the sheet.

Each sheet holds the text "Code" in A1 and the number 42 in A2.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def sheet(version):
    if version == 2:
        bof = record(0x0009, struct.pack("<HH", 0x0002, 0x0010))
        dimensions = record(0x0000, struct.pack("<HHHH", 0, 2, 0, 1))
        # Row, column, three bytes of cell attributes, then the value.
        label = record(0x0004, struct.pack("<HH3sB", 0, 0, b"\0\0\0", 4) + b"Code")
        number = record(0x0003, struct.pack("<HH3sd", 1, 0, b"\0\0\0", 42.0))
    else:
        bof = record(0x0209 if version == 3 else 0x0409, struct.pack("<HHH", 0, 0x0010, 0))
        dimensions = record(0x0200, struct.pack("<HHHHH", 0, 2, 0, 1, 0))
        # Row, column, the cell's format (XF) index, then the value.
        label = record(0x0204, struct.pack("<HHHH", 0, 0, 15, 4) + b"Code")
        number = record(0x0203, struct.pack("<HHHd", 1, 0, 15, 42.0))
    return bof + dimensions + label + number + record(0x000A, b"")


def workbook():
    globals_bof = record(0x0409, struct.pack("<HHH", 0, 0x0100, 0))
    name = b"Sheet1"
    # The sheet's offset from the start of the stream, its kind and name.
    bundle_size = 4 + 4 + 2 + 1 + len(name)
    offset = len(globals_bof) + bundle_size + 4
    bundle = record(0x008F, struct.pack("<IHB", offset, 0, len(name)) + name)
    return globals_bof + bundle + record(0x000A, b"") + sheet(4)


def main():
    files = {"excel2.xls": sheet(2), "excel3.xls": sheet(3), "excel4.xls": sheet(4),
             "excel4-workbook.xls": workbook()}
    for name, content in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
