#!/usr/bin/env python3
"""Makes damaged copies of workbooks and reads each with two other readers.

Usage: make-mutants.py FOLDER SEED.xlsx...

Each seed is a workbook of two sheets, "Items" and "Small", as a program
wrote it. For each seed this writes copies damaged in the ways a file is
damaged on its way (cut short, bytes changed, entries repeated or renamed,
parts shared or lost, records of other zip writers) into FOLDER, and
FOLDER/peers.json: for each copy its file, the seed, the kind of damage,
and what openpyxl and xlrd (1.2, the last to read .xlsx) each gave: every
sheet's rows as texts, or the error each raised. The two read the archive
with Python's zipfile, which checks each part's CRC, and the XML each its
own way (openpyxl its worksheet reader, xlrd ElementTree); xlrd takes a
part's name in any letter case.
"""
import io
import json
import os
import re
import struct
import sys
import warnings
import zipfile
import zlib

import openpyxl
import xlrd


# --- writing an archive byte by byte ------------------------------------

class Part:
    def __init__(self, name, data):
        self.name = name
        self.data = data
        self.method = 8
        self.crc = None          # the CRC listed; that of the data when None
        self.packed = None       # the packed bytes; deflated data when None
        self.local_name = None   # the name in the local header, when another
        self.size = None         # the size listed; that of the data when None
        self.flags = 0


def pack(part):
    if part.packed is not None:
        return part.packed
    if part.method == 0:
        return part.data
    z = zlib.compressobj(6, zlib.DEFLATED, -15)
    return z.compress(part.data) + z.flush()


def write_zip(parts, zip64=False, descriptor=False, before=b"", after=b""):
    out = bytearray(before)
    base = len(before)
    central = bytearray()
    for part in parts:
        packed = pack(part)
        crc = part.crc if part.crc is not None else zlib.crc32(part.data)
        name = part.name.encode("utf-8")
        local = (part.local_name or part.name).encode("utf-8")
        flags = part.flags | 0x800 | (0x8 if descriptor else 0)
        offset = len(out) - base
        size = part.size if part.size is not None else len(part.data)
        packed_size = len(packed)
        if zip64:
            extra = struct.pack("<HHQQ", 1, 16, size, packed_size)
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, flags, part.method, 0, 0x21,
                               0 if descriptor else crc, 0xFFFFFFFF, 0xFFFFFFFF, len(local), len(extra))
            out += local + extra + packed
            if descriptor:
                out += struct.pack("<IIQQ", 0x08074B50, crc, packed_size, size)
            cextra = struct.pack("<HHQQQ", 1, 24, size, packed_size, offset)
            central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, flags, part.method, 0, 0x21, crc,
                                   0xFFFFFFFF, 0xFFFFFFFF, len(name), len(cextra), 0, 0, 0, 0, 0xFFFFFFFF)
            central += name + cextra
        else:
            listed = (0, 0, 0) if descriptor else (crc, packed_size, size)
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, part.method, 0, 0x21, *listed,
                               len(local), 0)
            out += local + packed
            if descriptor:
                out += struct.pack("<IIII", 0x08074B50, crc, packed_size, size)
            central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, part.method, 0, 0x21, crc,
                                   packed_size, size, len(name), 0, 0, 0, 0, 0, offset)
            central += name
    start = len(out) - base
    out += central
    if zip64:
        record = len(out) - base
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, len(parts), len(parts), len(central), start)
        out += struct.pack("<IIQI", 0x07064B50, 0, record, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(parts), len(parts), len(central), start, 0)
    return bytes(out) + after


# --- the seed's parts ------------------------------------------------------

def read_parts(path):
    with zipfile.ZipFile(path) as z:
        return [Part(info.filename, z.read(info)) for info in z.infolist()]


def find(parts, name):
    return next(p for p in parts if p.name == name)


def sheet_parts(parts):
    """The part of each sheet by its name, from the workbook's relationships."""
    book = find(parts, "xl/workbook.xml").data.decode("utf-8")
    rels = find(parts, "xl/_rels/workbook.xml.rels").data.decode("utf-8")
    targets = {}
    for rel in re.findall(r"<Relationship [^>]*>", rels):
        rid = re.search(r'Id="([^"]*)"', rel).group(1)
        target = re.search(r'Target="([^"]*)"', rel).group(1)
        targets[rid] = target[1:] if target.startswith("/") else "xl/" + target
    found = {}
    for sheet in re.findall(r"<sheet [^>]*>", book):
        name = re.search(r'name="([^"]*)"', sheet).group(1)
        rid = re.search(r'r:id="([^"]*)"', sheet).group(1)
        found[name] = targets[rid]
    return found


def copy(parts):
    out = []
    for p in parts:
        q = Part(p.name, p.data)
        out.append(q)
    return out


def set_cell(xml, ref, value):
    """The sheet with the value of the cell `ref` replaced."""
    pattern = re.compile(r'(<c r="%s"[^>]*>(?:(?!</c>).)*?<v>)([^<]*)(</v>)' % ref, re.S)
    changed, n = pattern.subn(lambda m: m.group(1) + value + m.group(3), xml, count=1)
    assert n == 1, ref
    return changed


# --- the damage -------------------------------------------------------------

def mutants(seed):
    """(kind, bytes) for each damaged copy of the seed."""
    parts = read_parts(seed)
    sheets = sheet_parts(parts)
    items, small = sheets["Items"], sheets["Small"]
    sheet = find(parts, items).data.decode("utf-8")
    has_texts = any(p.name == "xl/sharedStrings.xml" for p in parts)

    def with_sheet(xml, **options):
        out = copy(parts)
        find(out, items).data = xml.encode("utf-8")
        return write_zip(out, **options)

    # The archive written again as it was: the copies' own baseline.
    yield "rewritten", write_zip(copy(parts))
    # ZIP64 records in every entry and at the end, data descriptors, bytes
    # before the archive and after it, as other zip writers leave them.
    yield "zip64-everywhere", write_zip(copy(parts), zip64=True)
    yield "data-descriptors", write_zip(copy(parts), descriptor=True)
    yield "zip64-data-descriptors", write_zip(copy(parts), zip64=True, descriptor=True)
    yield "bytes-before", write_zip(copy(parts), before=b"#!/bin/sh\nexit 0\n" * 8)
    yield "bytes-after", write_zip(copy(parts), after=b"\0" * 100)

    # The sheet cut after its 58th row, its sizes and CRC those of the
    # bytes left: the end of the rows and of the part lost.
    rows = [m.end() for m in re.finditer(r"</row>", sheet)]
    cut = sheet[:rows[58]]
    yield "sheet-cut-after-a-row", with_sheet(cut)
    yield "sheet-cut-inside-a-row", with_sheet(sheet[:rows[40] - 20])
    yield "sheet-without-its-end-tag", with_sheet(sheet.replace("</worksheet>", ""))
    # The packed bytes cut short, the sizes and CRC of the whole part kept.
    out = copy(parts)
    part = find(out, items)
    part.packed = pack(part)[: len(pack(part)) // 2]
    yield "sheet-packed-bytes-cut", write_zip(out)
    # The size the archive lists for the sheet one byte short, or long.
    for change, kind in ((-1, "smaller"), (1, "larger")):
        out = copy(parts)
        part = find(out, items)
        part.size = len(part.data) + change
        yield "sheet-size-listed-" + kind, write_zip(out)
    # A byte of the packed sheet changed.
    out = copy(parts)
    part = find(out, items)
    packed = bytearray(pack(part))
    packed[len(packed) // 2] ^= 0x55
    part.packed = bytes(packed)
    yield "sheet-packed-byte-changed", write_zip(out)

    # A digit of a number changed: with the old CRC, stored and packed,
    # and with its own.
    changed = set_cell(sheet, "C5", "99")
    for method, kind in ((0, "stored"), (8, "packed")):
        out = copy(parts)
        part = find(out, items)
        part.method = method
        part.crc = zlib.crc32(part.data)
        part.data = changed.encode("utf-8")
        yield "digit-changed-%s-old-crc" % kind, write_zip(out)
    yield "digit-changed-with-its-crc", with_sheet(changed)

    # Numbers at the end of what a double holds: the largest as writers
    # spell it to 16 digits, one beyond it, and a text in a number cell.
    yield "number-largest", with_sheet(set_cell(sheet, "D4", "1.797693134862316E+308"))
    yield "number-beyond-double", with_sheet(set_cell(sheet, "D4", "1.8E+308"))
    yield "number-small", with_sheet(set_cell(sheet, "D4", "-2.5E-310"))
    yield "number-spelled-otherwise", with_sheet(set_cell(sheet, "D4", " +.5E1 "))
    yield "number-not-a-number", with_sheet(set_cell(sheet, "D4", "12x"))

    # XML damage: tags that do not match, text outside the root, a second
    # root; what may lie outside the root.
    yield "row-closed-by-another-tag", with_sheet(sheet.replace("</row>", "</rows>", 3))
    yield "text-after-the-root", with_sheet(sheet + "trailing")
    yield "second-root", with_sheet(sheet + "<worksheet/>")
    yield "comment-after-the-root", with_sheet(sheet + "\n<!-- saved -->\n")
    # A row lost whole: the rest read, the row blank.
    yield "row-removed", with_sheet(re.sub(r'<row r="30"[^>]*>.*?</row>', "", sheet, count=1, flags=re.S))

    # Entries: two of the sheet's name (the changed one first or last), an
    # entry whose name differs only in case before the sheet's, one whose
    # own header names another part, one marked encrypted, a sheet missing.
    for first, kind in ((True, "changed-first"), (False, "changed-last")):
        out = copy(parts)
        twin = Part(items, changed.encode("utf-8"))
        index = out.index(find(out, items))
        out.insert(index if first else len(out), twin)
        yield "two-entries-one-name-" + kind, write_zip(out)
    out = copy(parts)
    decoy = Part(items.replace("sheet", "Sheet"), find(parts, small).data)
    out.insert(out.index(find(out, items)), decoy)
    yield "entry-differing-in-case-before", write_zip(out)
    out = copy(parts)
    part = find(out, items)
    part.local_name = items.replace("sheet", "shEet")
    yield "local-header-names-another", write_zip(out)
    out = copy(parts)
    find(out, items).flags = 0x1
    yield "sheet-marked-encrypted", write_zip(out)
    out = [p for p in copy(parts) if p.name != small]
    yield "sheet-part-missing", write_zip(out)

    # Two sheets whose relationships name one part.
    out = copy(parts)
    rels = find(out, "xl/_rels/workbook.xml.rels")
    small_target = small.split("/")[-1]
    items_target = items.split("/")[-1]
    rels.data = rels.data.replace(small_target.encode(), items_target.encode())
    yield "two-sheets-one-part", write_zip(out)

    if has_texts:
        texts = find(parts, "xl/sharedStrings.xml").data.decode("utf-8")
        entries = [m.span() for m in re.finditer(r"<si>.*?</si>", texts, re.S)]

        def with_texts(xml):
            out = copy(parts)
            find(out, "xl/sharedStrings.xml").data = xml.encode("utf-8")
            return write_zip(out)

        middle = entries[len(entries) // 2]
        yield "texts-one-fewer", with_texts(texts[: middle[0]] + texts[middle[1]:])
        yield "texts-one-more", with_texts(texts.replace("</sst>", "<si><t>extra</t></si></sst>"))
        yield "texts-without-count", with_texts(re.sub(r' count="[0-9]+"', "", texts, count=1))
        yield "texts-without-counts", with_texts(re.sub(r' (unique)?[cC]ount="[0-9]+"', "", texts))
        yield "texts-cut", with_texts(texts[: entries[-3][1]])


# --- the peers ---------------------------------------------------------------

def shown(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "True" if value else "False"
    if isinstance(value, float):
        return repr(value)
    return str(value)


def trimmed(rows):
    """Rows without the empty rows and columns after the last value."""
    rows = [list(r) for r in rows]
    while rows and not any(rows[-1]):
        rows.pop()
    width = max((max((i + 1 for i, v in enumerate(r) if v), default=0) for r in rows), default=0)
    return [(r + [""] * width)[:width] for r in rows]


def read_openpyxl(path):
    book = openpyxl.load_workbook(path, data_only=True)
    return [[ws.title, trimmed([[shown(c.value) for c in row] for row in ws.iter_rows()])] for ws in book.worksheets]


def read_xlrd(path):
    book = xlrd.open_workbook(path)
    sheets = []
    for sh in book.sheets():
        rows = []
        for r in range(sh.nrows):
            row = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    row.append("True" if cell.value else "False")
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    row.append(xlrd.error_text_from_code.get(cell.value, "#ERR"))
                else:
                    row.append(shown(cell.value))
            rows.append(row)
        sheets.append([sh.name, trimmed(rows)])
    return sheets


def peer(read, path):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            return {"sheets": read(path)}
    except Exception as e:  # any failure is the peer's refusal
        return {"error": "%s: %s" % (type(e).__name__, e)}


def main():
    folder, seeds = sys.argv[1], sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    verdicts = []
    for seed in seeds:
        stem = os.path.basename(seed)[: -len(".xlsx")]
        for kind, data in mutants(seed):
            name = "%s--%s.xlsx" % (stem, kind)
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            verdicts.append({"file": name, "seed": os.path.basename(seed), "kind": kind,
                             "openpyxl": peer(read_openpyxl, path), "xlrd": peer(read_xlrd, path)})
    with open(os.path.join(folder, "peers.json"), "w", encoding="utf-8") as f:
        json.dump(verdicts, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
