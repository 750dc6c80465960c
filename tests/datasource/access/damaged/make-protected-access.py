#!/usr/bin/python3
"""Makes password-protected copies of real Access databases for the tests.

    make-protected-access.py password SOURCE.mdb OUTPUT.mdb PASSWORD
    make-protected-access.py encrypted SOURCE.accdb OUTPUT.accdb

No program on this system writes Access files, so the copies are made the
way Access marks them in the file's first page:

- "password": an Access 2000-2003 database password. Access keeps it in the
  header as 20 UTF-16 characters, each byte masked with the whole days of
  the file's creation date, inside the header block that every file
  scrambles with the same RC4 key. The pages themselves stay as they were,
  as they do in a file Access protects this way.
- "encrypted": an Access 2007 and later file marked as encrypted (a key in
  the header block), as Access marks a file when it sets a password. Only
  the mark is written: the pages stay readable, which is enough to show
  that such a file is refused before anything else reads it.
"""

import struct
import sys

HEADER_KEY = bytes([0xC7, 0xDA, 0x39, 0x6B])
BLOCK_START, BLOCK_LENGTH = 0x18, 128


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) & 0xFF
        state[i], state[j] = state[j], state[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + state[i]) & 0xFF
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) & 0xFF])
    return bytes(out)


def with_header_block(data, change):
    """Unmasks the header block, lets change() edit it, masks it again."""
    block = bytearray(rc4(HEADER_KEY, data[BLOCK_START:BLOCK_START + BLOCK_LENGTH]))
    change(block)
    return data[:BLOCK_START] + rc4(HEADER_KEY, bytes(block)) + data[BLOCK_START + BLOCK_LENGTH:]


def protect(data, password):
    if data[0x14] != 1:
        sys.exit("only an Access 2000-2003 file (.mdb) takes this password")
    text = password.encode("utf-16-le")
    if len(text) > 40:
        sys.exit("a database password has at most 20 characters")

    def change(block):
        created = struct.unpack_from("<d", block, 0x72 - BLOCK_START)[0]
        mask = struct.pack("<i", int(created))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(text.ljust(40, b"\0")))
        block[0x42 - BLOCK_START:0x42 - BLOCK_START + 40] = masked

    return with_header_block(data, change)


def encrypt_mark(data):
    if data[0x14] < 2:
        sys.exit("only an Access 2007 and later file (.accdb) is marked this way")

    def change(block):
        struct.pack_into("<I", block, 0x3E - BLOCK_START, 0x5A17C0DE)

    return with_header_block(data, change)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("password", "encrypted"):
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    if sys.argv[1] == "password":
        if len(sys.argv) != 5:
            sys.exit(__doc__)
        data = protect(data, sys.argv[4])
    else:
        data = encrypt_mark(data)
    with open(sys.argv[3], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
