#!/usr/bin/env python3
"""Draws the small application icons pixel by pixel, one layout per size, so
that every edge and bar falls on whole pixels and stays sharp at 16, 24, 32
and 48 pixels. Writes app/data/icons/<size>/lorvane.png; the scalable icon
app/data/lorvane.svg serves the larger sizes. Needs only Python 3."""

import os
import struct
import zlib

SHEET_FILL = (0xC4, 0xCC, 0xDD, 255)
SHEET_EDGE = (0x7A, 0x86, 0x9E, 255)
SHEET_SLOT = (0xEE, 0xF1, 0xF6, 255)
LABEL_FILL = (0xFA, 0xFB, 0xFD, 255)
LABEL_EDGE = (0x2C, 0x4A, 0x86, 255)
BAR = (0x14, 0x21, 0x3D, 255)
TEXT = (0xE0, 0x7A, 0x1F, 255)

# Per size: the sheet behind (x0, y0, x1, y1 inclusive), the label slots
# showing on it (rows), the label lifted off it with its edge width and
# corner cut, the bar widths and gaps from the label's inner left edge, the
# bars' top and bottom rows, and the text line (row, height, x0, x1).
LAYOUTS = {
    16: dict(sheet=(0, 1, 10, 15), slots=[(2, 8, 3)], label=(4, 4, 15, 12), edge=1, cut=1,
             bars=[1, 1, 2, 1, 1, 1, 1], bar_rows=(6, 9), bar_x=6,
             text=(11, 1, 6, 12)),
    24: dict(sheet=(0, 1, 15, 23), slots=[(3, 13, 4), (19, 21, 4)], label=(6, 6, 23, 18), edge=1, cut=1,
             bars=[1, 1, 2, 1, 1, 2, 3, 1, 1, 1], bar_rows=(8, 14), bar_x=8,
             text=(16, 1, 8, 18)),
    32: dict(sheet=(1, 2, 21, 31), slots=[(4, 7, 5), (26, 29, 5)], label=(7, 9, 31, 25), edge=2, cut=2,
             bars=[2, 1, 1, 2, 3, 1, 1, 1, 2, 2, 1, 1, 1], bar_rows=(12, 20), bar_x=10,
             text=(22, 2, 10, 24)),
    48: dict(sheet=(2, 3, 32, 46), slots=[(6, 11, 7), (38, 43, 7)], label=(10, 13, 47, 37), edge=2, cut=3,
             bars=[3, 1, 1, 2, 4, 1, 2, 1, 1, 2, 3, 1, 1, 1, 2, 2, 1, 1], bar_rows=(17, 29), bar_x=14,
             text=(32, 2, 14, 36)),
}


def draw(size, layout):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, size - 1) + 1):
            for x in range(max(x0, 0), min(x1, size - 1) + 1):
                px[y][x] = colour

    def rounded(x0, y0, x1, y1, edge, cut, fill, line):
        rect(x0, y0, x1, y1, line)
        rect(x0 + edge, y0 + edge, x1 - edge, y1 - edge, fill)
        # Corners cut back by `cut` pixels in a stair, a crisp rounding.
        for i in range(cut):
            for j in range(cut - i):
                for x, y in ((x0 + j, y0 + i), (x1 - j, y0 + i), (x0 + j, y1 - i), (x1 - j, y1 - i)):
                    px[y][x] = (0, 0, 0, 0)
        if cut:
            for i in range(cut):
                j = cut - i
                for x, y in ((x0 + j, y0 + i), (x1 - j, y0 + i), (x0 + j, y1 - i), (x1 - j, y1 - i)):
                    px[y][x] = line

    sx0, sy0, sx1, sy1 = layout["sheet"]
    rounded(sx0, sy0, sx1, sy1, 1, 1, SHEET_FILL, SHEET_EDGE)
    for top, bottom, inset in layout["slots"]:
        rect(sx0 + inset - 2, top, sx1 - 2, bottom, SHEET_SLOT)
    lx0, ly0, lx1, ly1 = layout["label"]
    rounded(lx0, ly0, lx1, ly1, layout["edge"], layout["cut"], LABEL_FILL, LABEL_EDGE)
    x = layout["bar_x"]
    # The bars keep a pixel of white between them and the label's edge.
    assert x + sum(layout["bars"]) <= lx1 - layout["edge"], size
    top, bottom = layout["bar_rows"]
    for i, width in enumerate(layout["bars"]):
        if i % 2 == 0:
            rect(x, top, x + width - 1, bottom, BAR)
        x += width
    row, height, tx0, tx1 = layout["text"]
    rect(tx0, row, tx1, row + height - 1, TEXT)
    return px


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "data", "icons")
    for size, layout in sorted(LAYOUTS.items()):
        folder = os.path.join(root, str(size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "lorvane.png"), "wb") as f:
            f.write(png(draw(size, layout)))


if __name__ == "__main__":
    main()
