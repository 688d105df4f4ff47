#!/usr/bin/python3
# Reads the messages header_charsets_test wrote with Python's email package and compares their header texts with
# what the test set.
#   check_header_texts.py FOLDER   for each NAME.expected in FOLDER, reads NAME.eml; each line of NAME.expected is
#                                  "Field<TAB>hex of the UTF-8 text<TAB>address": with an address, the text is the
#                                  display name of the field's first mailbox, which has that address; without, the
#                                  field's whole value. Field "filename": the one file name of the message's parts.
# Exits with 1 and a line per difference when any text differs, a message or field has defects (but control
# characters the text holds) or there is nothing to read.
import email
import email.errors
import os
import sys
from email import policy


def check(folder):
    problems = []
    names = sorted(n[:-len(".expected")] for n in os.listdir(folder) if n.endswith(".expected"))
    if not names:
        return ["no messages in %s" % folder]
    for name in names:
        with open(os.path.join(folder, name + ".eml"), "rb") as f:
            message = email.message_from_binary_file(f, policy=policy.default)
        if message.defects:
            problems.append("%s: defects %r" % (name, message.defects))
        with open(os.path.join(folder, name + ".expected"), encoding="ascii") as f:
            for line in f:
                field, text, address = line.rstrip("\n").split("\t")
                text = bytes.fromhex(text).decode("utf-8")
                if field == "filename":
                    names = [part.get_filename() for part in message.walk() if part.get_filename()]
                    if names != [text]:
                        problems.append("%s: file names %r, not %r" % (name, names, [text]))
                    continue
                header = message[field]
                if header is None:
                    problems.append("%s: no %s" % (name, field))
                    continue
                # Python calls control characters in a decoded phrase a defect: one the text itself holds is none
                # of the message's.
                control = any(ord(c) < 32 or ord(c) == 127 for c in text)
                defects = [d for d in header.defects
                           if not (control and isinstance(d, email.errors.NonPrintableDefect))]
                if defects:
                    problems.append("%s: %s has defects %r" % (name, field, defects))
                if address:
                    first = header.addresses[0] if header.addresses else None
                    got = (first.display_name, first.addr_spec) if first else None
                    if got != (text, address):
                        problems.append("%s: %s reads %r, not %r" % (name, field, got, (text, address)))
                elif str(header) != text:
                    problems.append("%s: %s reads %r, not %r" % (name, field, str(header), text))
    return problems


problems = check(sys.argv[1])
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
