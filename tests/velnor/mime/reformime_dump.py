#!/usr/bin/python3
# Reads messages with reformime (maildrop) and writes what it sees in the layout of mime_dump.py:
#   reformime_dump.py OUT MESSAGE...   writes for the N-th message (from 0) into OUT/N/:
#   structure.txt  one line per section, tab-separated: index, depth, content type, file name (the disposition's
#                  filename, else the type's name), charset, Content-ID and defects (both always empty here)
#   part-I.bin     the decoded payload of each leaf section (reformime -e)
#   part-I.txt     the text of each text section, decoded from its charset
import codecs
import os
import subprocess
import sys


def sections(path):
    with open(path, "rb") as f:
        info = subprocess.run(["reformime", "-i"], stdin=f, capture_output=True, check=True).stdout
    section = {}
    for line in info.decode("utf-8", "replace").split("\n") + [""]:
        if not line:
            if section:
                yield section
            section = {}
            continue
        key, _, value = line.partition(": ")
        section[key] = value


def dump(path, out):
    os.makedirs(out, exist_ok=True)
    all_sections = list(sections(path))
    lines = []
    for index, section in enumerate(all_sections):
        name = section["section"]
        content_type = section.get("content-type", "").lower()
        filename = section.get("content-disposition-filename") or section.get("content-name") or ""
        charset = section.get("charset", "").lower() if content_type.startswith("text/") else ""
        lines.append("\t".join([str(index), str(name.count(".")), content_type, filename, charset, "", ""]))
        if any(other["section"].startswith(name + ".") for other in all_sections):
            continue
        with open(path, "rb") as f:
            body = subprocess.run(["reformime", "-e", "-s", name], stdin=f, capture_output=True, check=True).stdout
        with open(os.path.join(out, "part-%d.bin" % index), "wb") as f:
            f.write(body)
        if content_type.startswith("text/"):
            try:
                text = codecs.decode(body, charset or "us-ascii").replace("\r\n", "\n")
            except (LookupError, UnicodeError):
                continue
            with open(os.path.join(out, "part-%d.txt" % index), "w", encoding="utf-8", newline="") as f:
                f.write(text)
    with open(os.path.join(out, "structure.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


for number, path in enumerate(sys.argv[2:]):
    dump(path, os.path.join(sys.argv[1], str(number)))
