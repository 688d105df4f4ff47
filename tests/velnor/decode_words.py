#!/usr/bin/python3
# Decodes header values with Python's email package, for tests to compare with the library's own decoding.
#   decode_words.py [--registry | --replace] IN OUT
#     IN holds raw values separated by NUL bytes; OUT gets each value's text, UTF-8, separated by NUL bytes
#     ("<error>" where Python cannot read a charset).
# By default the pieces from email.header.decode_header are joined as they are: make_header would add blanks between
# an encoded word and plain text that touch ("x=?..?=" or a quoted word), which the values themselves do not hold.
# With --registry each value is read as an unstructured field (a Subject) by the current parser,
# email.policy.default, which knows RFC 2231 languages in encoded words and puts U+FFFD for what it cannot read.
# With --replace each value's bytes are read as UTF-8, U+FFFD for what is not.
import email.policy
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


def registry_text(value):
    return str(email.policy.default.header_factory("Subject", value))


args = sys.argv[1:]
mode = args.pop(0) if args[0].startswith("--") else ""
with open(args[0], "rb") as f:
    values = f.read().split(b"\0")
results = []
for value in values:
    try:
        if mode == "--replace":
            results.append(value.decode("utf-8", "replace"))
        else:
            read = registry_text if mode == "--registry" else text
            results.append(read(value.decode("utf-8")).encode("utf-8").decode("utf-8"))
    except (LookupError, UnicodeError):
        results.append("<error>")
with open(args[1], "wb") as f:
    f.write("\0".join(results).encode("utf-8"))
