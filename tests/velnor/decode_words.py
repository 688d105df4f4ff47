#!/usr/bin/python3
# Decodes header values with Python's email package, for tests to compare with the library's own decoding.
#   decode_words.py IN OUT   IN holds raw values separated by NUL bytes; OUT gets each value's text, UTF-8,
#                            separated by NUL bytes ("<error>" where Python cannot read a charset).
# The pieces from decode_header are joined as they are: make_header would add blanks between an encoded word and
# plain text that touch ("x=?..?=" or a quoted word), which the values themselves do not hold.
import sys
from email.header import decode_header


def text(value):
    pieces = decode_header(value)
    out = ""
    for piece, charset in pieces:
        if isinstance(piece, str):
            out += piece
        elif charset is None:
            out += piece.decode("raw-unicode-escape")
        else:
            out += piece.decode(charset)
    return out


with open(sys.argv[1], "rb") as f:
    values = f.read().split(b"\0")
results = []
for value in values:
    try:
        results.append(text(value.decode("utf-8")))
    except (LookupError, UnicodeError):
        results.append("<error>")
with open(sys.argv[2], "wb") as f:
    f.write("\0".join(results).encode("utf-8"))
