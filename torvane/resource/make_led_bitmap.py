#!/usr/bin/python3
# Draws leds.bmp, the status bar LED pictures (our own drawing, same licence as the program): 16-colour, 48 x 128,
# cells of 16 x 16 on magenta: columns lit, dark, grey; rows red, green, yellow, blue, then the same larger.
import struct
import sys

PALETTE = [
    (0, 0, 0), (255, 0, 255), (255, 255, 255), (128, 128, 128), (192, 192, 192), (64, 64, 64),
    (255, 40, 40), (110, 0, 0), (40, 255, 40), (0, 100, 0), (255, 255, 60), (120, 120, 0),
    (60, 120, 255), (0, 0, 120), (32, 32, 32), (224, 224, 224),
]
BACKGROUND = 1
LIT = {0: 6, 1: 8, 2: 10, 3: 12}
DARK = {0: 7, 1: 9, 2: 11, 3: 13}


def cell_pixel(column, colour, large, x, y):
    radius = 6.5 if large else 4.5
    d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
    if d > radius:
        return BACKGROUND
    if d > radius - 1.2:
        return 14  # rim
    fill = {0: LIT[colour], 1: DARK[colour], 2: 4}[column]
    if column != 1 and ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5 < (2.0 if large else 1.3):
        return 2 if column == 0 else 15  # highlight
    return fill


def main(path):
    width, height = 48, 128
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cell_row, column = y // 16, x // 16
            row.append(cell_pixel(column, cell_row % 4, cell_row >= 4, x % 16, y % 16))
        rows.append(row)
    stride = ((width * 4 + 31) // 32) * 4
    pixels = b''
    for row in reversed(rows):  # bottom row first
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, width, 2))
        pixels += packed + b'\0' * (stride - len(packed))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, 'wb') as out:
        out.write(header + info + palette + pixels)


if __name__ == '__main__':
    main(sys.argv[1])
