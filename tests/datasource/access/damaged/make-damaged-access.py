#!/usr/bin/python3
"""Makes damaged copies of real Access databases for the reader's fuzz test.

    make-damaged-access.py OUTPUT_FOLDER DATABASE...

Each database gives the same set of copies every time (the damage is drawn
from a seeded generator): files cut short (on and between page boundaries,
so that the list of tables or a table's pages are lost), flipped bytes in
page headers, in the table of objects and in table definitions, row offsets
pointing elsewhere on their page, records claiming more or fewer columns
than their table has, and memo pointers aimed back at their own page. The
copies go to OUTPUT_FOLDER as <database>-<kind>-<n>.<ext>; the databases
themselves are only read.
"""

import os
import random
import struct
import sys


def page_size(data):
    return 2048 if data[0x14] == 0 else 4096


def is_jet3(data):
    return data[0x14] == 0


def pages(data):
    size = page_size(data)
    return [data[i:i + size] for i in range(0, len(data), size)]


def data_pages(data, owner=None):
    """Numbers of the data pages, those of one table when owner is given."""
    size = page_size(data)
    found = []
    for number in range(len(data) // size):
        page = data[number * size:(number + 1) * size]
        if page[0] != 0x01:
            continue
        if owner is not None and struct.unpack_from("<I", page, 4)[0] != owner:
            continue
        found.append(number)
    return found


def definition_pages(data):
    size = page_size(data)
    return [n for n in range(len(data) // size) if data[n * size] == 0x02]


def row_count_offset(data):
    return 0x08 if is_jet3(data) else 0x0C


def rows_of(data, number):
    """(start, end) of each record on a data page."""
    size = page_size(data)
    base = number * size
    rco = row_count_offset(data)
    count = struct.unpack_from("<H", data, base + rco)[0]
    rows = []
    previous_start = size
    for r in range(min(count, 1000)):
        start = struct.unpack_from("<H", data, base + rco + 2 + 2 * r)[0]
        if start & 0xC000:
            previous_start = start & 0x1FFF
            continue
        start &= 0x1FFF
        if start < previous_start <= size:
            rows.append((start, previous_start))
        previous_start = start
    return rows


def flip(buffer, offset, rng):
    if 0 <= offset < len(buffer):
        buffer[offset] ^= rng.choice([0x01, 0x80, 0xFF, rng.randrange(1, 256)])


def put16(buffer, offset, value):
    if 0 <= offset and offset + 2 <= len(buffer):
        struct.pack_into("<H", buffer, offset, value & 0xFFFF)


def mutants(data, rng):
    """(kind, bytes) pairs."""
    size = page_size(data)
    count = len(data) // size
    # Cut short: on a page boundary and inside a page.
    for n in range(24):
        whole = rng.randrange(1, count)
        yield "cut-on-page", data[:whole * size]
        yield "cut-in-page", data[:whole * size + rng.randrange(1, size)]
    # Page headers: kind, free space, owning table, row count.
    for n in range(40):
        out = bytearray(data)
        for k in range(rng.randrange(1, 6)):
            page = rng.randrange(count)
            flip(out, page * size + rng.randrange(0, 16), rng)
        yield "page-header", bytes(out)
    # The table of objects: its definition and its records.
    catalog = data_pages(data, owner=2)
    for n in range(40):
        out = bytearray(data)
        for k in range(rng.randrange(1, 8)):
            page = rng.choice([2] + catalog)
            flip(out, page * size + rng.randrange(0, size), rng)
        yield "catalog", bytes(out)
    # Table definitions: column counts and column entries.
    definitions = definition_pages(data)
    columns_at = 25 if is_jet3(data) else 45
    for n in range(30):
        out = bytearray(data)
        page = rng.choice(definitions)
        if n % 3 == 0:
            put16(out, page * size + columns_at, rng.choice([0, 1, 255, 256, 257, 300, 0x7FFF, 0xFFFF]))
        else:
            for k in range(rng.randrange(1, 10)):
                flip(out, page * size + rng.randrange(8, size), rng)
        yield "definition", bytes(out)
    # Row offsets pointing elsewhere on their page, or off it.
    pages_with_rows = [p for p in data_pages(data) if rows_of(data, p)]
    rco = row_count_offset(data)
    for n in range(40):
        out = bytearray(data)
        page = rng.choice(pages_with_rows)
        base = page * size
        if n % 4 == 0:
            put16(out, base + rco, rng.choice([0, 999, 1000, 1001, 0xFFFF]))
        else:
            rows = struct.unpack_from("<H", data, base + rco)[0]
            for k in range(rng.randrange(1, 4)):
                r = rng.randrange(max(1, min(rows, 1000)))
                put16(out, base + rco + 2 + 2 * r,
                      rng.choice([0, 1, size - 1, size, 0x1FFF, rng.randrange(0, 0x2000)]))
        yield "row-offset", bytes(out)
    # Records claiming another number of columns, or variable-column counts.
    for n in range(40):
        out = bytearray(data)
        page = rng.choice(pages_with_rows)
        base = page * size
        start, end = rng.choice(rows_of(data, page))
        claimed = rng.choice([0, 1, 7, 8, 9, 255, 256, 300, 0x7FFF, 0xFFFF])
        if n % 2 == 0:
            if is_jet3(data):
                out[base + start] = claimed & 0xFF
            else:
                put16(out, base + start, claimed)
        else:
            # The count of variable columns sits before the null marks at
            # the record's end.
            for back in range(2, 6):
                if end - back > start:
                    flip(out, base + end - back, rng)
        yield "column-count", bytes(out)
    # Memo and OLE pointers (a page and row after a length) aimed at their
    # own page, at pages beyond the file, or at a row that is not there.
    for n in range(30):
        out = bytearray(data)
        page = rng.choice(pages_with_rows)
        base = page * size
        start, end = rng.choice(rows_of(data, page))
        if end - start >= 12:
            at = base + start + rng.randrange(0, end - start - 11)
            length = rng.choice([0x00000010, 0x00FFFFFF, 0x40000010, 0x00001000])
            target = rng.choice([page, count + 5, 0xFFFFFF, rng.randrange(count)])
            struct.pack_into("<II", out, at, length, (target << 8) | rng.randrange(0, 4))
        yield "memo-pointer", bytes(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    made = 0
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(os.path.basename(path))
        rng = random.Random(stem)
        numbers = {}
        for kind, content in mutants(data, rng):
            numbers[kind] = numbers.get(kind, 0) + 1
            name = "%s-%s-%03d%s" % (stem, kind, numbers[kind], ext)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
            made += 1
    print(made)


if __name__ == "__main__":
    main()
