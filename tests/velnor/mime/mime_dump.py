#!/usr/bin/python3
# Reads messages with Python's email package and writes what it sees, for tests to compare with their inputs.
#   mime_dump.py OUT MESSAGE...   writes for the N-th message (from 0) into OUT/N/:
#   headers.txt    one "Name: value" line per top-level field, values decoded to Unicode (UTF-8); backslash, CR,
#                  LF and tab written as \\, \r, \n and \t
#   addresses.txt  one "Field<TAB>display name<TAB>address" line per mailbox of From, To, Cc and Reply-To
#   structure.txt  one line per part, tab-separated: index, depth, content type, file name, charset, Content-ID,
#                  defects
#   part-I.bin     the decoded payload of each non-multipart part
#   part-I.txt     the text of each text part, decoded from its charset (UTF-8)
import email
import os
import sys
from email import policy


def one_line(text):
    # Raw 8-bit header bytes reach Python as surrogate escapes: read them as the UTF-8 they are meant to be.
    text = text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def dump(path, out):
    os.makedirs(out, exist_ok=True)
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=policy.default)
    with open(os.path.join(out, "headers.txt"), "w", encoding="utf-8", newline="\n") as f:
        for name, value in message.items():
            f.write("%s: %s\n" % (name, one_line(str(value))))
    with open(os.path.join(out, "addresses.txt"), "w", encoding="utf-8", newline="\n") as f:
        for field in ("From", "To", "Cc", "Reply-To"):
            header = message[field]
            for address in (header.addresses if header is not None else ()):
                f.write("%s\t%s\t%s\n" % (field, one_line(address.display_name), one_line(address.addr_spec)))
    lines = []

    def walk(part, depth):
        index = len(lines)
        defects = ",".join(type(d).__name__ for d in part.defects)
        lines.append("\t".join([str(index), str(depth), part.get_content_type(), part.get_filename() or "",
                                part.get_content_charset() or "", part.get("Content-ID", "") or "", defects]))
        if part.is_multipart():
            for sub in part.get_payload():
                walk(sub, depth + 1)
            return
        with open(os.path.join(out, "part-%d.bin" % index), "wb") as f:
            f.write(part.get_payload(decode=True) or b"")
        if part.get_content_maintype() == "text":
            try:
                text = part.get_content()
            except (LookupError, UnicodeError):
                return
            with open(os.path.join(out, "part-%d.txt" % index), "w", encoding="utf-8", newline="") as f:
                f.write(text)

    walk(message, 0)
    with open(os.path.join(out, "structure.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


for number, path in enumerate(sys.argv[2:]):
    dump(path, os.path.join(sys.argv[1], str(number)))
