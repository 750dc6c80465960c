#!/usr/bin/python3
"""Makes copies of the sample database nwind.mdb with one table's pages damaged.

    make-damaged-pages.py OUTPUT_FOLDER nwind.mdb

Each copy has one kind of damage to the pages of the tables "Orders",
"Order Details" and "Customers", to one record of "Orders", or to the entry
of the table "Shippers" in the database's list of tables (MSysObjects):

    zeroed-page.mdb        a data page of Orders filled with zeros
    swapped-tables.mdb     a data page of Orders and one of Order Details
                           trade places
    swapped-within.mdb     two data pages of Orders trade places (no row is
                           lost, only their order changes)
    foreign-page.mdb       a data page of Customers copied over one of Orders
    map-names-other.mdb    the list of pages of Orders also names the page
                           of its own definition
    row-count.mdb          the definition of Orders counts one row more than
                           its pages hold
    record-columns-fewer.mdb   a record of Orders says it holds one column
                               fewer than it does (its null marks and
                               values stay where they are)
    record-columns-more.mdb    one more than any record of the table can
    record-columns-marks.mdb   so few that its null marks would take one
                               byte less
    catalog-name-lost.mdb  the entry of Shippers has its name marked empty
    catalog-kind-lost.mdb  the entry of Shippers has its kind marked empty
    catalog-place.mdb      the entry of Shippers places its definition on
                           the page after it, a page of another kind

The copies go to OUTPUT_FOLDER; the database itself is only read. The script
prints the number of copies made.
"""

import os
import struct
import sys

# The definition pages of the tables, as the database's list of objects
# names them; each is checked against the row count it holds.
TABLES = {"Order Details": (415, 2155), "Orders": (449, 830), "Customers": (77, 91)}


class Database:
    def __init__(self, data):
        self.data = bytearray(data)
        jet3 = data[0x14] == 0
        self.page_size = 2048 if jet3 else 4096
        self.row_count_at = 0x08 if jet3 else 0x0C
        self.rows_at = 12 if jet3 else 16
        self.map_at = 35 if jet3 else 55

    def page(self, number):
        return self.data[number * self.page_size:(number + 1) * self.page_size]

    def put_page(self, number, content):
        assert len(content) == self.page_size
        self.data[number * self.page_size:(number + 1) * self.page_size] = content

    def row(self, number, row):
        """(start, end) in the file of one record of a page."""
        base = number * self.page_size
        offsets = base + self.row_count_at + 2
        start = struct.unpack_from("<H", self.data, offsets + 2 * row)[0] & 0x1FFF
        end = self.page_size if row == 0 else struct.unpack_from("<H", self.data, offsets + 2 * row - 2)[0] & 0x1FFF
        return base + start, base + end

    def usage_map(self, definition):
        """(offset of the first page's bit, first page) of an inline map."""
        pointer = struct.unpack_from("<I", self.data, definition * self.page_size + self.map_at)[0]
        start, end = self.row(pointer >> 8, pointer & 0xFF)
        if self.data[start] != 0:
            sys.exit("the table of page %d keeps its list of pages elsewhere" % definition)
        return start + 5, struct.unpack_from("<I", self.data, start + 1)[0], end

    def data_pages(self, definition):
        bits, first, end = self.usage_map(definition)
        pages = []
        for i in range((end - bits) * 8):
            if self.data[bits + i // 8] & (1 << (i % 8)):
                pages.append(first + i)
        for number in pages:
            page = self.page(number)
            assert page[0] == 0x01 and struct.unpack_from("<I", page, 4)[0] == definition, number
        return pages

    def row_count_offset(self, definition):
        return definition * self.page_size + self.rows_at


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        original = f.read()
    check = Database(original)
    for name, (definition, rows) in TABLES.items():
        if check.page(definition)[0] != 0x02:
            sys.exit("%s is not the sample database: page %d is not a table definition" % (path, definition))
        count = struct.unpack_from("<I", check.data, check.row_count_offset(definition))[0]
        if count != rows:
            sys.exit("%s is not the sample database: %s counts %d rows" % (path, name, count))
    orders = TABLES["Orders"][0]
    details = TABLES["Order Details"][0]
    customers = TABLES["Customers"][0]

    def zeroed(db):
        db.put_page(db.data_pages(orders)[10], bytes(db.page_size))

    def swapped_tables(db):
        a, b = db.data_pages(orders)[10], db.data_pages(details)[10]
        page_a, page_b = db.page(a), db.page(b)
        db.put_page(a, page_b)
        db.put_page(b, page_a)

    def swapped_within(db):
        a, b = db.data_pages(orders)[5], db.data_pages(orders)[20]
        page_a, page_b = db.page(a), db.page(b)
        db.put_page(a, page_b)
        db.put_page(b, page_a)

    def foreign(db):
        db.put_page(db.data_pages(orders)[10], db.page(db.data_pages(customers)[2]))

    def map_names_other(db):
        bits, first, end = db.usage_map(orders)
        bit = orders - first
        assert bits + bit // 8 < end
        db.data[bits + bit // 8] |= 1 << (bit % 8)

    def row_count(db):
        at = db.row_count_offset(orders)
        struct.pack_into("<I", db.data, at, struct.unpack_from("<I", db.data, at)[0] + 1)

    # The first record of a page of Orders (its 14 columns counted in its
    # first byte, their null marks in its last two).
    def record_columns(count):
        def spoil(db):
            start, _ = db.row(db.data_pages(orders)[10], 0)
            assert db.data[start] == 14
            db.data[start] = count
        return spoil

    # The record of Shippers in MSysObjects (start and end), whose columns
    # Id, Name and Type are its first, third and fourth: Id its first
    # value, Name its first variable-length one, their null marks 0, 2 and
    # 3 of the first byte of three at the record's end.
    def shippers_entry(db):
        for page in db.data_pages(2):
            count = struct.unpack_from("<H", db.data, page * db.page_size + db.row_count_at)[0]
            for row in range(count):
                start, end = db.row(page, row)
                if start >= end or db.data[start] != 17:
                    continue
                name_at, name_end = db.data[end - 5], db.data[end - 6]
                if db.data[start + name_at:start + name_end] == b"Shippers" and db.data[start + 9] == 1:
                    return start, end
        sys.exit("the sample database has no entry for the table Shippers")

    def catalog_mark(bit):
        def spoil(db):
            db.data[shippers_entry(db)[1] - 3] &= ~(1 << bit)
        return spoil

    # The object's number, Id, is the page of its definition.
    def catalog_place(db):
        start = shippers_entry(db)[0]
        definition = struct.unpack_from("<I", db.data, start + 1)[0]
        assert db.page(definition)[0] == 0x02 and db.page(definition + 1)[0] != 0x02
        struct.pack_into("<I", db.data, start + 1, definition + 1)

    damage = {
        "zeroed-page.mdb": zeroed,
        "swapped-tables.mdb": swapped_tables,
        "swapped-within.mdb": swapped_within,
        "foreign-page.mdb": foreign,
        "map-names-other.mdb": map_names_other,
        "row-count.mdb": row_count,
        "record-columns-fewer.mdb": record_columns(13),
        "record-columns-more.mdb": record_columns(15),
        "record-columns-marks.mdb": record_columns(8),
        "catalog-name-lost.mdb": catalog_mark(2),
        "catalog-kind-lost.mdb": catalog_mark(3),
        "catalog-place.mdb": catalog_place,
    }
    os.makedirs(folder, exist_ok=True)
    for name, spoil in damage.items():
        db = Database(original)
        spoil(db)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(db.data)
    print(len(damage))


if __name__ == "__main__":
    main()
