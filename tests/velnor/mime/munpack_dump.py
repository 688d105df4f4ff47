#!/usr/bin/python3
# Unpacks messages with munpack (mpack) and writes what it saw in the layout of mime_dump.py:
#   munpack_dump.py OUT MESSAGE...   writes for the N-th message (from 0) into OUT/N/:
#   structure.txt  one line per file munpack wrote, in its order, tab-separated: index, depth (1), content type,
#                  the file's name, and empty charset, Content-ID and defects
#   part-I.bin     the file's bytes
import os
import re
import subprocess
import sys
import tempfile


def dump(path, out):
    os.makedirs(out, exist_ok=True)
    lines = []
    with tempfile.TemporaryDirectory(prefix="munpack") as folder:
        listing = subprocess.run(["munpack", "-q", "-t", "-C", folder, os.path.abspath(path)], capture_output=True,
                                 check=True).stdout.decode("utf-8", "replace")
        for line in listing.splitlines():
            match = re.fullmatch(r"(.*) \(([^()]*)\)", line)
            if not match:
                continue
            name, content_type = match.groups()
            index = len(lines)
            lines.append("\t".join([str(index), "1", content_type.lower(), name, "", "", ""]))
            with open(os.path.join(folder, name), "rb") as f, \
                    open(os.path.join(out, "part-%d.bin" % index), "wb") as o:
                o.write(f.read())
    with open(os.path.join(out, "structure.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


for number, path in enumerate(sys.argv[2:]):
    dump(path, os.path.join(sys.argv[1], str(number)))
