#!/usr/bin/python3
"""Prints the clipboard's text/html as a GTK program reads it (pasting formatted text); nothing when it has none."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    loop = GLib.MainLoop()
    result = {}

    def received(_clipboard, selection, _data):
        data = selection.get_data() if selection else None
        result["html"] = bytes(data) if data else b""
        loop.quit()

    clipboard.request_contents(Gdk.Atom.intern("text/html", False), received, None)
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    html = result.get("html", b"")
    # Some programs hand text/html over in UTF-16.
    if html.startswith(b"\xff\xfe"):
        html = html.decode("utf-16").encode("utf-8")
    sys.stdout.buffer.write(html)


main()
