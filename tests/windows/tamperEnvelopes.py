"""Changes one Base64 character in the `data` of every envelope in the given
files (JSON text or an SQLite database holding it), in place, so that no
envelope decrypts any more. Fails when a file holds no envelope."""

import re
import sys

DATA_MEMBER = re.compile(rb'"data": ?"')
# Far enough into the Base64 text to land in the ciphertext.
OFFSET = 24


def tamper(path):
    with open(path, "rb") as file:
        content = bytearray(file.read())
    changed = 0
    for match in DATA_MEMBER.finditer(bytes(content)):
        position = match.end() + OFFSET
        content[position] = ord("B") if content[position] == ord("A") else ord("A")
        changed += 1
    if changed == 0:
        sys.exit(f"tamperEnvelopes: no envelope in {path}")
    with open(path, "wb") as file:
        file.write(content)


for name in sys.argv[1:]:
    tamper(name)
