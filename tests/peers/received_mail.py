#!/usr/bin/python3
# Reads what smtp_peer.py stored in OUT (NNNN.eml + NNNN.json) with Python's own e-mail parser and prints one line
# per message, fields separated by tabs, backslash, tab, CR and LF escaped. The first line names the fields.
import email, email.policy, json, os, sys

FIELDS = ["rcpt", "mail_from", "from", "to", "cc", "reply_to", "subject", "x_priority", "text", "html",
          "attachments", "defects"]


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def summary(eml, envelope):
    msg = email.message_from_bytes(eml, policy=email.policy.default)
    text = msg.get_body(preferencelist=("plain",))
    html = msg.get_body(preferencelist=("html",))
    attachments = ["%s:%d" % (part.get_filename(), len(part.get_payload(decode=True) or b""))
                   for part in msg.iter_attachments()]
    defects = [type(d).__name__ for part in msg.walk() for d in part.defects]
    return {
        "rcpt": ",".join(envelope["rcpt_tos"]), "mail_from": envelope["mail_from"] or "",
        "from": str(msg.get("From", "")), "to": str(msg.get("To", "")), "cc": str(msg.get("Cc", "")),
        "reply_to": str(msg.get("Reply-To", "")), "subject": str(msg.get("Subject", "")),
        "x_priority": str(msg.get("X-Priority", "")),
        "text": text.get_content() if text else "", "html": html.get_content() if html else "",
        "attachments": ",".join(attachments), "defects": ",".join(defects),
    }


out = sys.argv[1]
print("\t".join(FIELDS))
for name in sorted(n for n in os.listdir(out) if n.endswith(".eml")):
    base = os.path.join(out, name[:-4])
    with open(base + ".eml", "rb") as f:
        eml = f.read()
    with open(base + ".json") as f:
        envelope = json.load(f)
    row = summary(eml, envelope)
    print("\t".join(escape(row[k]) for k in FIELDS))
