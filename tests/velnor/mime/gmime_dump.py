#!/usr/bin/python3
# Reads messages with GMime 3 in its strict mode (RFC 2047 words, addresses and parameters as the RFCs write
# them) and writes what it sees in the layout of mime_dump.py:
#   gmime_dump.py OUT MESSAGE...   writes for the N-th message (from 0) into OUT/N/:
#   headers.txt    one "Name: value" line per top-level field, the value decoded by GMime
#   addresses.txt  one "Field<TAB>display name<TAB>address" line per mailbox of From, To, Cc and Reply-To
#   structure.txt  one line per part, tab-separated: index, depth, content type, file name, charset, Content-ID,
#                  defects (always empty here)
#   part-I.bin     the decoded payload of each leaf part
#   part-I.txt     the text of each text part, converted from its charset to UTF-8 by GMime, with LF line ends
import gi
import os
import sys

gi.require_version("GMime", "3.0")
from gi.repository import GMime  # noqa: E402

GMime.init()
OPTIONS = GMime.ParserOptions.new()
OPTIONS.set_rfc2047_compliance_mode(GMime.RfcComplianceMode.STRICT)
OPTIONS.set_address_compliance_mode(GMime.RfcComplianceMode.STRICT)
OPTIONS.set_parameter_compliance_mode(GMime.RfcComplianceMode.STRICT)

ADDRESS_FIELDS = [("From", GMime.AddressType.FROM), ("To", GMime.AddressType.TO), ("Cc", GMime.AddressType.CC),
                  ("Reply-To", GMime.AddressType.REPLY_TO)]


def one_line(text):
    return (text or "").replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def mailboxes(addresses):
    for i in range(addresses.length()):
        address = addresses.get_address(i)
        if isinstance(address, GMime.InternetAddressGroup):
            yield from mailboxes(address.get_members())
        else:
            yield address.get_name() or "", address.get_addr() or ""


def payload(part):
    stream = GMime.StreamMem.new()
    part.get_content().write_to_stream(stream)
    return bytes(stream.get_byte_array())


def dump(path, out):
    os.makedirs(out, exist_ok=True)
    with open(path, "rb") as f:
        data = f.read()
    parser = GMime.Parser.new_with_stream(GMime.StreamMem.new_with_buffer(data))
    message = parser.construct_message(OPTIONS)
    with open(os.path.join(out, "headers.txt"), "w", encoding="utf-8", newline="\n") as f:
        headers = message.get_header_list()
        for i in range(headers.get_count()):
            header = headers.get_header_at(i)
            f.write("%s: %s\n" % (header.get_name(), one_line(header.get_value())))
    with open(os.path.join(out, "addresses.txt"), "w", encoding="utf-8", newline="\n") as f:
        for field, kind in ADDRESS_FIELDS:
            for name, addr in mailboxes(message.get_addresses(kind)):
                f.write("%s\t%s\t%s\n" % (field, one_line(name), addr))
    lines = []

    def walk(part, depth):
        index = len(lines)
        content_type = part.get_content_type()
        charset = content_type.get_parameter("charset") if content_type else None
        filename = part.get_filename() if isinstance(part, GMime.Part) else None
        content_id = part.get_content_id()
        lines.append("\t".join([str(index), str(depth), content_type.get_mime_type().lower(), one_line(filename),
                                (charset or "").lower(), "<%s>" % content_id if content_id else "", ""]))
        if isinstance(part, GMime.Multipart):
            for i in range(part.get_count()):
                walk(part.get_part(i), depth + 1)
            return
        if not isinstance(part, GMime.Part):
            return
        with open(os.path.join(out, "part-%d.bin" % index), "wb") as f:
            f.write(payload(part))
        if isinstance(part, GMime.TextPart):
            with open(os.path.join(out, "part-%d.txt" % index), "w", encoding="utf-8", newline="") as f:
                f.write((part.get_text() or "").replace("\r\n", "\n"))

    walk(message.get_mime_part(), 0)
    with open(os.path.join(out, "structure.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


for number, path in enumerate(sys.argv[2:]):
    dump(path, os.path.join(sys.argv[1], str(number)))
