#!/usr/bin/python3
# Draws clear_log.bmp (a cross), the 16 x 16 picture of the test pages' clear button (our own drawing, same licence
# as the program): 24-bit, on white, the transparent colour.
import struct
import sys

WHITE = (255, 255, 255)


def cross(x, y):
    on = abs(x - y) <= 1 or abs(x + y - 15) <= 1
    return (40, 40, 170) if on and 3 <= x <= 12 and 3 <= y <= 12 else WHITE


def write(path, pixel):
    rows = b""
    for y in range(15, -1, -1):  # bottom-up
        for x in range(16):
            r, g, b = pixel(x, y)
            rows += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write(folder + "/clear_log.bmp", cross)
