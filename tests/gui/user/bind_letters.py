#!/usr/bin/python3
# Binds keysyms to free keys of an X keymap written by xkbcomp, so xdotool finds each letter on a key of its own
# instead of rebinding a spare key while it types.
#   bind_letters.py KEYMAP_FILE KEYSYM...
import re
import sys

path, letters = sys.argv[1], sys.argv[2:]
text = open(path).read()
symbols_at = text.index("xkb_symbols")
keycodes = text[:symbols_at]
names = re.findall(r"^\s*<(\w+)>\s*=\s*\d+;", keycodes, re.M)
taken = set(re.findall(r"alias\s+<(\w+)>", keycodes))
symbols_end = text.index("xkb_geometry") if "xkb_geometry" in text else len(text)
taken |= set(re.findall(r"key\s+<(\w+)>", text[symbols_at:symbols_end]))
free = [name for name in names if name not in taken and name.startswith("I")]
if len(free) < len(letters):
    sys.exit("only %d free keys" % len(free))
lines = "".join("    key <%s> { [ %s ] };\n" % (name, letter) for name, letter in zip(free, letters))
# The symbols section ends with the last "};" before the next section.
end = text.rindex("};", symbols_at, symbols_end)
open(path, "w").write(text[:end] + lines + text[end:])
