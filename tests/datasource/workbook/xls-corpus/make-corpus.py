#!/usr/bin/env python3
"""Writes the damaged .xls workbooks the reader is tried on: mutants of
workbooks Gnumeric, LibreOffice and xlwt wrote (../../producers), each cut
short or with bytes changed where a reader trusts them: the header, the
allocation tables, the directory, the records' lengths and counts, chains
of sectors made to loop or to leave the file, and bytes changed at random.
The workbooks of 60 rows are damaged where a short import would hide it:
the length of each record at the start of a sheet and of some in the
middle of its rows, where the workbook says a sheet begins, and what its
first record says the sheet is; the last shared text cut short by a
character; and in workbooks of two sheets, a sheet said to begin where the
other does, and the first sheet's last record lost. Last, sound workbooks
whose shared texts are laid out anew, as the format allows but the seeds'
producers never do: a text's header ends its record, and its characters
follow in the next record after the byte that says how wide they are.

make-corpus.py writes them here, named after their seed and what was done
to it, and removes the mutants it wrote before. The same seeds always give
the same files.
"""
import glob
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
# Each seed with the mutations made of it: every kind, some (cuts, chains,
# record lengths, random bytes) or only its chains of sectors (the larger
# seeds, whose streams lie in ordinary sectors; the others' lie in the mini
# stream).
SEEDS = [("gnumeric.xls", "every"), ("gnumeric-95-japanese.xls", "every"), ("gnumeric-dual.xls", "some"),
         ("libreoffice-values.xls", "some"), ("gnumeric-95.xls", "chains"), ("xlwt-1904.xls", "chains"),
         ("libreoffice-60.xls", "lengths"), ("gnumeric-60.xls", "lengths"), ("gnumeric-95-60.xls", "lengths"),
         ("libreoffice-two-60.xls", "sheets"), ("gnumeric-two-60.xls", "sheets"),
         ("gnumeric.xls", "texts"), ("libreoffice-values.xls", "texts"), ("xlwt-1904.xls", "texts"),
         ("writeexcel-formulas.xls", "texts"), ("libreoffice-97.xls", "texts"), ("gnumeric-60.xls", "texts")]
END, FREE, FAT_MARK = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


class Compound:
    """Where the parts of a compound file lie, as the file says."""

    def __init__(self, data):
        self.data = data
        self.ss = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini = 1 << struct.unpack_from("<H", data, 0x20)[0]
        self.fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < 0xFFFFFFFA]
        self.fat = []
        for s in self.fat_sectors:
            self.fat += struct.unpack_from("<%dI" % (self.ss // 4), data, self.at(s))
        self.dir_chain = self.chain(struct.unpack_from("<I", data, 0x30)[0])
        self.entries = []  # (name, file offset of the entry)
        for s in self.dir_chain:
            for k in range(self.ss // 128):
                at = self.at(s) + 128 * k
                n = struct.unpack_from("<H", data, at + 0x40)[0]
                self.entries.append((data[at:at + max(0, n - 2)].decode("utf-16-le", "replace"), at))
        root_at = self.entries[0][1]
        self.root_start, self.root_size = struct.unpack_from("<II", data, root_at + 0x74)
        self.minifat_chain = self.chain(struct.unpack_from("<I", data, 0x3C)[0])
        self.minifat = []
        for s in self.minifat_chain:
            self.minifat += struct.unpack_from("<%dI" % (self.ss // 4), data, self.at(s))

    def at(self, sector):
        return (sector + 1) * self.ss

    def chain(self, start, table=None):
        table = self.fat if table is None else table
        out, s = [], start
        while s < len(table) and s not in out:
            out.append(s)
            s = table[s]
        return out

    def entry(self, name):
        for n, at in self.entries:
            if n == name:
                return at
        return None

    def stream_map(self, name):
        """The file offset of every byte of the stream, and its sectors."""
        at = self.entry(name)
        start, size = struct.unpack_from("<II", self.data, at + 0x74)
        if size < 4096:
            root = self.chain(self.root_start)
            offsets = []
            for m in self.chain(start, self.minifat):
                for i in range(self.mini):
                    pos = m * self.mini + i
                    offsets.append(self.at(root[pos // self.ss]) + pos % self.ss)
            return offsets[:size], None
        sectors = self.chain(start)
        offsets = [self.at(s) + i for s in sectors for i in range(self.ss)]
        return offsets[:size], sectors

    def fat_entry_offset(self, sector):
        per = self.ss // 4
        return self.at(self.fat_sectors[sector // per]) + 4 * (sector % per)


def records(data, offsets):
    """(type, length, offset of the header in the stream) of each record."""
    stream = bytes(data[o] for o in offsets)
    pos, out = 0, []
    while pos + 4 <= len(stream):
        t, n = struct.unpack_from("<HH", stream, pos)
        out.append((t, n, pos))
        pos += 4 + n
    return out


def put(data, at, fmt, *values):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, *values)
    return bytes(out)


def header_and_directory(c, data, entry, add):
    """Mutants of the header, the allocation tables and the directory."""
    for v in (8, 13, 0xFFFF):
        add("sector-shift-%d" % v, put(data, 0x1E, "<H", v))
    for v in (2, 9, 0xFFFF):
        add("mini-shift-%d" % v, put(data, 0x20, "<H", v))
    for v in (0, 1, 0xFFFFFFFF):
        add("directory-start-%x" % v, put(data, 0x30, "<I", v))
    for v in (0, 0x7FFFFFFF, END):
        add("minifat-start-%x" % v, put(data, 0x3C, "<I", v))
    add("mini-cutoff-0", put(data, 0x38, "<I", 0))
    add("mini-cutoff-max", put(data, 0x38, "<I", 0xFFFFFFFF))
    add("fat-count-max", put(data, 0x2C, "<I", 0xFFFFFFFF))
    add("fat-sector-beyond", put(data, 0x4C, "<I", 0x7FFFFFF0))
    add("fat-sector-free", put(data, 0x4C, "<I", FREE))
    add("fat-sector-is-directory", put(data, 0x4C, "<I", c.dir_chain[0]))
    # The allocation table listed over and over: in the header, and in a
    # list sector that names itself as the next.
    add("fat-listed-109-times", put(data, 0x4C, "<109I", *([c.fat_sectors[0]] * 109)))
    last = len(data) // c.ss - 2  # the file's last sector
    listing = put(data, 0x44, "<II", last, 1000)
    listing = put(listing, c.at(last), "<%dI" % (c.ss // 4), *([c.fat_sectors[0]] * (c.ss // 4 - 1) + [last]))
    add("fat-list-loops", put(listing, 0x4C, "<109I", *([c.fat_sectors[0]] * 109)))
    add("fat-list-beyond", put(data, 0x44, "<II", 0x7FFFFFF0, 1))

    add("directory-loops", put(data, c.fat_entry_offset(c.dir_chain[-1]), "<I", c.dir_chain[0]))
    fat0 = c.at(c.fat_sectors[0])
    add("fat-all-zero", data[:fat0] + bytes(c.ss) + data[fat0 + c.ss:])
    add("fat-all-self", data[:fat0] + b"".join(struct.pack("<I", i) for i in range(c.ss // 4)) + data[fat0 + c.ss:])
    if c.minifat_chain:
        m0 = c.at(c.minifat_chain[0])
        add("minifat-loops", data[:m0] + b"".join(struct.pack("<I", i) for i in range(c.ss // 4)) + data[m0 + c.ss:])
        add("minifat-beyond", data[:m0] + struct.pack("<I", 0x7FFFFFF0) * (c.ss // 4) + data[m0 + c.ss:])

    # The directory.
    for v in (0, 1, 4095, 0x7FFFFFFF, 0xFFFFFFFF):
        add("stream-size-%x" % v, put(data, entry + 0x78, "<I", v))
    for v in (0, 0x7FFFFFF0, END, FREE):
        add("stream-start-%x" % v, put(data, entry + 0x74, "<I", v))
    for v in (0, 1, 5):
        add("stream-type-%d" % v, put(data, entry + 0x42, "<B", v))
    for v in (0, 3, 200):
        add("stream-name-length-%d" % v, put(data, entry + 0x40, "<H", v))
    root = c.entries[0][1]
    add("root-child-loops", put(data, root + 0x4C, "<I", 0))
    add("siblings-loop", put(put(data, entry + 0x44, "<I", 0), entry + 0x48, "<I", 0))
    add("root-not-root", put(data, root + 0x42, "<B", 1))
    add("root-stream-beyond", put(data, root + 0x74, "<I", 0x7FFFFFF0))
    add("root-stream-huge", put(data, root + 0x78, "<I", 0xFFFFFFFF))


def sheet_starts(data, offsets):
    """(offset of the BOUNDSHEET record, offset of the sheet's BOF) of each sheet."""
    stream = bytes(data[o] for o in offsets)
    return [(pos, struct.unpack_from("<I", stream, pos + 4)[0])
            for t, n, pos in records(data, offsets) if t == 0x0085]


def length_mutants(data, offsets, add):
    """Lengths changed at the start of each sheet (every record up to its
    first cell) and in the middle of its rows; where a sheet begins, and
    what its BOF record says it is."""
    CELLS = {0x0203, 0x027E, 0x00BD, 0x0204, 0x00FD, 0x00D6, 0x0205, 0x0201, 0x00BE, 0x0006}
    recs = records(data, offsets)
    for j, (bound, start) in enumerate(sheet_starts(data, offsets)):
        sheet = [r for r in recs if r[2] >= start]
        end = next(k for k, r in enumerate(sheet) if r[0] == 0x000A)
        sheet = sheet[:end + 1]
        first_row = next(k for k, r in enumerate(sheet) if r[0] == 0x0208)
        cells = [k for k, r in enumerate(sheet) if r[0] in CELLS]
        # A block's ROW records come before its cells: its first two stand
        # for the rest.
        first_cell = next(k for k in cells if k > first_row)
        starting = [k for k in range(first_cell + 1) if sheet[k][0] != 0x0208 or k <= first_row + 1]
        middle = cells[len(cells) // 2:len(cells) // 2 + 2] + [k for k, r in enumerate(sheet) if r[0] == 0x0208][-1:]
        for k in list(starting) + middle:
            t, n, pos = sheet[k]
            for v in sorted({max(0, n - 1), n + 1} - {n}):
                add("sheet%d-record%d-%04x-length-%d" % (j, k, t, v), patch(data, offsets, pos + 2, struct.pack("<H", v)))
        for v in (0, start + 1, start + 4):
            add("sheet%d-offset-%d" % (j, v), patch(data, offsets, bound + 4, struct.pack("<I", v)))
        for v in (0x0005, 0x0020):
            add("sheet%d-kind-%x" % (j, v), patch(data, offsets, start + 6, struct.pack("<H", v)))


def sheet_mutants(data, offsets, add):
    """Each sheet said to begin where another does, and the first sheet's
    last record (EOF) made another, so that its records run on into the
    next sheet's."""
    starts = sheet_starts(data, offsets)
    for j, (bound, _) in enumerate(starts):
        for k, (_, other) in enumerate(starts):
            if k != j:
                add("sheet%d-offset-sheet%d" % (j, k), patch(data, offsets, bound + 4, struct.pack("<I", other)))
    first = min(start for _, start in starts)
    eof = next(pos for t, n, pos in records(data, offsets) if t == 0x000A and pos > first)
    add("first-sheet-eof-lost", patch(data, offsets, eof, struct.pack("<H", 0x00EF)))


def shared_text_cut(data, offsets, add):
    """The last shared text one character shorter, that character left over
    after it in the record (the shared texts of one record only)."""
    stream = bytes(data[o] for o in offsets)
    for t, n, pos in records(data, offsets):
        if t != 0x00FC or stream[pos + 4 + n:pos + 6 + n] == b"\x3c\x00":
            continue
        at, last = pos + 12, None
        for _ in range(struct.unpack_from("<I", stream, pos + 8)[0]):
            last = at
            count, flags = struct.unpack_from("<HB", stream, at)
            at += 3
            runs = extra = 0
            if flags & 0x08:
                runs = struct.unpack_from("<H", stream, at)[0]
                at += 2
            if flags & 0x04:
                extra = struct.unpack_from("<I", stream, at)[0]
                at += 4
            at += count * (2 if flags & 0x01 else 1) + 4 * runs + extra
        count = struct.unpack_from("<H", stream, last)[0]
        add("sst-last-cut", patch(data, offsets, last, struct.pack("<H", count - 1)))


def mutants(seed, data, kind):
    """(name, bytes) of every mutant of one seed."""
    c = Compound(data)
    name = "Workbook" if c.entry("Workbook") is not None else "Book"
    offsets, sectors = c.stream_map(name)
    entry = c.entry(name)
    rng = random.Random(seed)
    out = []

    def add(what, content):
        out.append((what, content))

    if kind == "lengths":
        length_mutants(data, offsets, add)
        shared_text_cut(data, offsets, add)
        return out
    if kind == "sheets":
        sheet_mutants(data, offsets, add)
        shared_text_cut(data, offsets, add)
        return out
    if kind == "texts":
        text_layouts(c, data, add)
        return out

    full = kind == "every"
    # Cut short.
    for n in ((0, 100, 512, 1024, len(data) // 2, len(data) - 1) if kind != "chains" else (len(data) // 2,)):
        add("cut-%d" % n, data[:n])

    if full:
        header_and_directory(c, data, entry, add)

    # The allocation table: the workbook stream's chain made to loop, to
    # leave the file, to end early or to run into free sectors.
    if sectors:
        for k in (0, len(sectors) // 2):
            s = sectors[k]
            for what, v in (("itself", s), ("first", sectors[0]), ("beyond", 0x7FFFFFF0), ("free", FREE),
                            ("end", END), ("fat", c.fat_sectors[0])):
                if k == 0 and what == "first":
                    continue
                add("chain-%d-%s" % (k, what), put(data, c.fat_entry_offset(s), "<I", v))
    else:
        start = struct.unpack_from("<I", data, entry + 0x74)[0]
        mini = c.chain(start, c.minifat)
        per = c.ss // 4
        for k in (0, len(mini) // 2):
            at = c.at(c.minifat_chain[mini[k] // per]) + 4 * (mini[k] % per)
            for what, v in (("itself", mini[k]), ("first", mini[0]), ("beyond", 0x7FFFFFF0), ("end", END)):
                if k == 0 and what == "first":
                    continue
                add("mini-chain-%d-%s" % (k, what), put(data, at, "<I", v))
    if kind == "chains" and sectors:
        # The chain made to loop back, or to leave the file, inside the
        # first sheet's records.
        stream = bytes(data[o] for o in offsets)
        starts = sorted(struct.unpack_from("<I", stream, pos + 4)[0]
                        for t, n, pos in records(data, offsets) if t == 0x0085)
        k = (starts[0] + starts[1]) // 2 // c.ss
        add("first-sheet-loops", put(data, c.fat_entry_offset(sectors[k]), "<I", sectors[0]))
        add("first-sheet-leaves-file", put(data, c.fat_entry_offset(sectors[k]), "<I", 0x7FFFFFF0))
    if kind == "chains":
        return out

    # A file of both formats whose newer stream lost its name or its type in
    # the directory, whose directory's links loop, and the older stream,
    # kept in the mini stream, with its chain of mini sectors made to loop or
    # to leave the mini stream.
    if name == "Workbook" and c.entry("Book") is not None:
        older = put(data, entry, "<H", ord("X"))
        add("older-stream", older)
        # The directory's links made to loop, leaving the newer stream out
        # of the tree or not.
        book = c.entry("Book")
        add("directory-book-links-itself", put(data, book + 0x48, "<I", c.entries.index(("Book", book))))
        add("directory-book-links-root", put(data, book + 0x48, "<I", 0))
        add("directory-workbook-links-book", put(data, entry + 0x44, "<I", c.entries.index(("Book", book))))
        add("older-stream-no-name", put(data, entry + 0x40, "<H", 0))
        add("older-stream-storage", put(data, entry + 0x42, "<B", 1))
        book = c.entry("Book")
        start = struct.unpack_from("<I", data, book + 0x74)[0]
        mini = c.chain(start, c.minifat)
        if c.minifat_chain and len(mini) > 2:
            per = c.ss // 4
            k = mini[len(mini) // 2]
            at = c.at(c.minifat_chain[k // per]) + 4 * (k % per)
            add("older-stream-mini-loops", put(older, at, "<I", mini[0]))
            add("older-stream-mini-beyond", put(older, at, "<I", 0x7FFFFFF0))
            add("older-stream-size-huge", put(older, book + 0x78, "<I", 4000))

    # The records: lengths, counts and offsets changed.
    recs = records(data, offsets)
    picked = {}
    for t, n, pos in recs:
        picked.setdefault(t, []).append((n, pos))
    interesting = {0x0809: "bof", 0x0085: "sheet", 0x00FC: "sst", 0x003C: "continue", 0x00FD: "labelsst",
                   0x0204: "label", 0x0006: "formula", 0x0207: "string", 0x00E0: "xf", 0x041E: "format",
                   0x0203: "number", 0x027E: "rk", 0x00BD: "mulrk", 0x0205: "boolerr", 0x0042: "codepage",
                   0x0022: "datemode", 0x000A: "eof", 0x00D6: "rstring", 0x04BC: "shared"}
    for t, label in interesting.items():
        for which, (n, pos) in list(enumerate(picked.get(t, [])))[:1]:
            for v in sorted({0, n + 1, 0xFFFF} if full else {n + 1}):
                add("%s%d-length-%d" % (label, which, v), patch(data, offsets, pos + 2, struct.pack("<H", v)))
            other = 0x0809 if t != 0x0809 else 0x0009
            add("%s%d-type" % (label, which), patch(data, offsets, pos, struct.pack("<H", other)))
            body = pos + 4
            fields = {
                "sheet": [(0, "<I", 0), (0, "<I", 0x7FFFFFFF), (0, "<I", len(offsets) - 2), (6, "<B", 255)],
                "sst": [(4, "<I", 0xFFFFFFFF), (8, "<H", 0xFFFF), (10, "<B", 0xFF)],
                "labelsst": [(6, "<I", 0xFFFFFFFF), (0, "<H", 0xFFFF), (2, "<H", 0xFFFF)],
                "label": [(6, "<H", 0xFFFF), (2, "<H", 300)],
                "formula": [(12, "<H", 0xFFFF), (6, "<B", 0), (6, "<B", 9), (20, "<H", 0xFFFF), (22, "<B", 0x17)],
                "string": [(0, "<H", 0xFFFF), (2, "<B", 0x0D)],
                "xf": [(2, "<H", 0xFFFF), (2, "<H", 14)],
                "number": [(6, "<Q", 0x7FF8000000000000), (6, "<Q", 0x7FF0000000000000), (4, "<H", 0xFFFF)],
                "rk": [(6, "<I", 0xFFFFFFFF)],
                "mulrk": [(2, "<H", 0xFFF0), (n - 2, "<H", 0)],
                "boolerr": [(6, "<B", 99), (7, "<B", 1)],
                "codepage": [(0, "<H", 0), (0, "<H", 1200), (0, "<H", 65001), (0, "<H", 9999)],
                "bof": [(0, "<H", 0x0400), (0, "<H", 0x0700)],
                "datemode": [(0, "<H", 1)],
                "shared": [(8, "<H", 0xFFFF)],
            }.get(label, [])
            for at, fmt, v in fields if full else []:
                if at >= 0 and body + at + struct.calcsize(fmt) <= len(offsets):
                    add("%s%d-%d-%x" % (label, which, at, v), patch(data, offsets, body + at, struct.pack(fmt, v)))

    # Bytes changed at random, in the whole file and in the workbook stream.
    for k in range(8 if full else 6):
        out_data = bytearray(data)
        for _ in range(rng.randint(1, 16)):
            out_data[rng.randrange(len(data))] = rng.randrange(256)
        add("random-file-%d" % k, bytes(out_data))
    for k in range(8 if full else 6):
        out_data = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            out_data[offsets[rng.randrange(len(offsets))]] = rng.randrange(256)
        add("random-stream-%d" % k, bytes(out_data))
    return out


# --- shared texts laid out anew ------------------------------------------------

MAX_RECORD = 8224


def read_texts(datas):
    """(flags, runs, phonetic size, characters, runs and phonetic bytes) of
    each text of an SST record (`datas`: its body and its continuations')."""
    data, k, pos = datas[0], 0, 8
    unique = struct.unpack_from("<I", data, 4)[0]
    out = []
    for _ in range(unique):
        if pos >= len(data):
            k, pos = k + 1, 0
            data = datas[k]
        count, flags = struct.unpack_from("<HB", data, pos)
        pos += 3
        runs = extra = 0
        if flags & 0x08:
            runs = struct.unpack_from("<H", data, pos)[0]
            pos += 2
        if flags & 0x04:
            extra = struct.unpack_from("<i", data, pos)[0]
            pos += 4
        chars, wide = "", flags & 1
        while True:
            n = min((len(data) - pos) >> wide, count - len(chars))
            chars += data[pos:pos + (n << wide)].decode("utf-16-le" if wide else "latin-1")
            pos += n << wide
            if len(chars) == count:
                break
            k, pos = k + 1, 1
            data = datas[k]
            wide = data[0] & 1
        tail = b""
        for _ in range(4 * runs + extra):
            if pos >= len(data):
                k, pos = k + 1, 0
                data = datas[k]
            tail += data[pos:pos + 1]
            pos += 1
        out.append((flags, runs, extra, chars, tail))
    return out


def write_texts(head, texts, targets, widened):
    """The SST record's body and its continuations' for `texts`, each text's
    header and first character kept in one record as the producers keep
    them, except the texts numbered in `targets`: the header of each ends
    its record, and its characters follow the next record's flag byte (of
    16-bit characters with `widened`). Also where each text begins:
    (record, offset)."""
    records, current, starts = [], bytearray(head), []
    for i, (flags, runs, extra, chars, tail) in enumerate(texts):
        wide = 1 if (flags & 1) or any(ord(c) > 0xFF for c in chars) else 0
        header = struct.pack("<HB", len(chars), (flags & ~1) | wide)
        if flags & 0x08:
            header += struct.pack("<H", runs)
        if flags & 0x04:
            header += struct.pack("<i", extra)
        split = i in targets and bool(chars)
        if len(current) + len(header) + (0 if split or not chars else 1 << wide) > MAX_RECORD:
            records.append(bytes(current))
            current = bytearray()
        starts.append((len(records), len(current)))
        current += header
        if split:
            records.append(bytes(current))
            wide = 1 if widened else wide
            current = bytearray([wide])
        for c in chars:
            raw = c.encode("utf-16-le" if wide else "latin-1")
            if len(current) + len(raw) > MAX_RECORD:
                records.append(bytes(current))
                current = bytearray([wide])
            current += raw
        # Formatting runs stay whole, four bytes each.
        units = [tail[4 * r:4 * r + 4] for r in range(runs)] + [tail[4 * runs + e:4 * runs + e + 1] for e in range(extra)]
        for unit in units:
            if len(current) + len(unit) > MAX_RECORD:
                records.append(bytes(current))
                current = bytearray()
            current += unit
    records.append(bytes(current))
    return records, starts


def texts_laid_out(stream, targets, widened=False):
    """The workbook stream with its shared texts laid out by write_texts(),
    and the places the stream names in itself (where each sheet begins, a
    sheet's index of its row blocks, the SST's index of its texts) moved to
    match."""
    recs = []
    pos = 0
    while pos + 4 <= len(stream):
        t, n = struct.unpack_from("<HH", stream, pos)
        recs.append([t, stream[pos + 4:pos + 4 + n]])
        pos += 4 + n
    i = next(k for k, (t, _) in enumerate(recs) if t == 0x00FC)
    j = i + 1
    while recs[j][0] == 0x003C:
        j += 1
    texts = read_texts([d for _, d in recs[i:j]])
    bodies, starts = write_texts(recs[i][1][:8], texts, targets, widened)
    delta = sum(4 + len(d) for d in bodies) - sum(4 + len(d) for _, d in recs[i:j])
    at = sum(4 + len(d) for _, d in recs[:i])
    record_at = []
    for d in bodies:
        record_at.append(at)
        at += 4 + len(d)
    out = recs[:i] + [[0x00FC, bodies[0]]] + [[0x003C, d] for d in bodies[1:]] + recs[j:]
    for rec in out:
        t, d = rec
        if t == 0x0085:  # BOUNDSHEET
            rec[1] = struct.pack("<I", struct.unpack_from("<I", d)[0] + delta) + d[4:]
        elif t == 0x020B:  # INDEX: where DEFCOLWIDTH and each DBCELL are
            b = bytearray(d)
            for k in range(12, len(b) - 3, 4):
                v = struct.unpack_from("<I", b, k)[0]
                if v:
                    struct.pack_into("<I", b, k, v + delta)
            rec[1] = bytes(b)
        elif t == 0x00FF:  # EXTSST: where every n-th text begins
            b = bytearray(d)
            every = struct.unpack_from("<H", b, 0)[0]
            for bucket in range((len(b) - 2) // 8):
                if every and bucket * every < len(starts):
                    record, offset = starts[bucket * every]
                    struct.pack_into("<IH", b, 2 + 8 * bucket, record_at[record] + 4 + offset, 4 + offset)
            rec[1] = bytes(b)
    return b"".join(struct.pack("<HH", t, len(d)) + d for t, d in out)


def compound_file(stream):
    """A compound file of 512-byte sectors holding `stream` as its
    Workbook stream, made at least 4096 bytes long (as xlwt makes it) so
    that it lies in ordinary sectors."""
    stream += bytes(max(0, 4096 - len(stream)))
    ss, per = 512, 128
    count = (len(stream) + ss - 1) // ss
    fat_count = 1
    while count + 1 + fat_count > fat_count * per:
        fat_count += 1
    first = fat_count + 1
    fat = [FAT_MARK] * fat_count + [END] + [first + k + 1 for k in range(count - 1)] + [END]
    fat += [FREE] * (fat_count * per - len(fat))
    header = bytearray(512)
    header[0:8] = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<III", header, 0x2C, fat_count, fat_count, 0)
    struct.pack_into("<IIIII", header, 0x38, 4096, END, 0, END, 0)
    struct.pack_into("<109I", header, 0x4C, *(list(range(fat_count)) + [FREE] * (109 - fat_count)))

    def entry(name, kind, child, start, size):
        e = bytearray(128)
        raw = name.encode("utf-16-le") + b"\0\0" if name else b""
        e[:len(raw)] = raw
        struct.pack_into("<HBB", e, 0x40, len(raw), kind, 1)
        struct.pack_into("<III", e, 0x44, FREE, FREE, child)
        struct.pack_into("<II", e, 0x74, start, size)
        return bytes(e)

    directory = entry("Root Entry", 5, 1, END, 0) + entry("Workbook", 2, FREE, first, len(stream))
    directory += entry("", 0, FREE, 0, 0) * 2
    return (bytes(header) + struct.pack("<%dI" % len(fat), *fat) + directory + stream +
            bytes(count * ss - len(stream)))


def text_layouts(c, data, add):
    """The seed's Workbook stream with a text's header ending its record:
    the first text, the first of 16-bit characters, the first with
    formatting runs and the last; the first text of 8-bit characters
    continued as 16-bit ones; and every text so."""
    offsets, _ = c.stream_map("Workbook")
    stream = bytes(data[o] for o in offsets)
    recs = [r for r in records(data, offsets) if r[0] == 0x00FC]
    body = recs[0][2] + 4
    ends = body + recs[0][1]
    datas = [stream[body:ends]]
    while stream[ends:ends + 2] == b"\x3c\x00":
        n = struct.unpack_from("<H", stream, ends + 2)[0]
        datas.append(stream[ends + 4:ends + 4 + n])
        ends += 4 + n
    texts = read_texts(datas)
    full = [k for k, t in enumerate(texts) if t[3]]
    picks = [("first", full[0], False), ("last", full[-1], False)]
    wide = [k for k in full if any(ord(ch) > 0xFF for ch in texts[k][3])]
    if wide:
        picks.append(("wide", wide[0], False))
    rich = [k for k in full if texts[k][0] & 0x08]
    if rich:
        picks.append(("rich", rich[0], False))
    narrow = [k for k in full if not (texts[k][0] & 1)]
    if narrow:
        picks.append(("widened", narrow[0], True))
    for what, k, widened in picks:
        add("sst-header-ends-record-%s" % what, compound_file(texts_laid_out(stream, {k}, widened)))
    add("sst-header-ends-record-every", compound_file(texts_laid_out(stream, set(full))))


def patch(data, offsets, pos, raw):
    out = bytearray(data)
    for i, b in enumerate(raw):
        if pos + i < len(offsets):
            out[offsets[pos + i]] = b
    return bytes(out)


def main():
    for old in glob.glob(os.path.join(HERE, "*.xls")):
        os.remove(old)
    count = 0
    for seed, kind in SEEDS:
        with open(os.path.join(HERE, "..", "..", "producers", seed), "rb") as f:
            data = f.read()
        stem = seed[:-4]
        seen = set()
        for what, content in mutants(seed, data, kind):
            if content == data or content in seen:
                continue
            seen.add(content)
            with open(os.path.join(HERE, "%s--%s.xls" % (stem, what)), "wb") as f:
                f.write(content)
            count += 1
    print(count, "files")


if __name__ == "__main__":
    main()
