#!/usr/bin/python3
# Draws the HTML toolbar pictures Tango has none for (our own drawing, same licence as the program): 16 x 16 RGBA
# PNG files orderlist.png, unorderlist.png and line.png in the folder given.
import struct
import sys
import zlib

INK = (46, 52, 54, 255)
MARK = (52, 101, 164, 255)
CLEAR = (0, 0, 0, 0)


def text_lines(x, y):
    return x >= 6 and x <= 14 and y in (3, 4, 8, 9, 13, 14) and not (y in (4, 9, 14) and x > 12)


def bullets(x, y):
    return 1 <= x <= 3 and any(c - 1 <= y <= c + 1 for c in (3, 8, 13))


def numbers(x, y):
    # "1", "2", "3" as short strokes of rising length beside each line.
    for row, length in ((3, 1), (8, 2), (13, 3)):
        if row - 1 <= y <= row + 1 and 1 <= x <= length + 1 and (y == row or x == length + 1):
            return True
    return False


def unordered(x, y):
    return MARK if bullets(x, y) else INK if text_lines(x, y) else CLEAR


def ordered(x, y):
    return MARK if numbers(x, y) else INK if text_lines(x, y) else CLEAR


def rule(x, y):
    if 7 <= y <= 8 and 1 <= x <= 14:
        return INK if y == 7 else (136, 138, 133, 255)
    return CLEAR


def write_png(path, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(16)) for y in range(16))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = sys.argv[1]
    write_png(folder + "/orderlist.png", ordered)
    write_png(folder + "/unorderlist.png", unordered)
    write_png(folder + "/line.png", rule)
