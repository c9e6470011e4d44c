#!/usr/bin/env python3
"""Draws the eight pin pictures of the jumper drawings, 101.png .. 108.png, beside this script.

Each picture is 128 x 128 pixels, 24-bit colour, on a cyan ground. A pin is a black square; a shunt is a red band
16..112 pixels wide that runs to the picture's edge on each side where it continues and stops at 16 or 112 on a
closed side. Standard library only: run it again after changing a picture and commit the PNGs.
"""
import pathlib
import struct
import zlib

SIZE = 128
CYAN = (0, 255, 255)
RED = (255, 0, 0)
BLACK = (0, 0, 0)
PIN = (40, 86)     # first and last pixel of the pin square, both directions
BAND = (16, 112)   # first and last pixel across a shunt
FULL = (0, SIZE - 1)

# picture: (shunt rows, shunt columns) or None, and whether a pin is drawn over it
PICTURES = {
    101: (None, False),                 # empty cell
    102: (None, True),                  # bare pin
    103: (((16, 127), BAND), True),     # upper end of a vertical shunt
    104: (((0, 112), BAND), True),      # lower end of a vertical shunt
    105: ((BAND, (16, 127)), True),     # left end of a horizontal shunt
    106: ((BAND, (0, 112)), True),      # right end of a horizontal shunt
    107: ((FULL, BAND), False),         # vertical shunt passing an empty cell
    108: ((BAND, FULL), False),         # horizontal shunt passing an empty cell
}


def inside(v, span):
    return span[0] <= v <= span[1]


def pixels(shunt, pin):
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            colour = CYAN
            if shunt and inside(y, shunt[0]) and inside(x, shunt[1]):
                colour = RED
            if pin and inside(y, PIN) and inside(x, PIN):
                colour = BLACK
            row.extend(colour)
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8 bits per channel, RGB
    raw = b"".join(b"\x00" + r for r in rows)                   # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = pathlib.Path(__file__).resolve().parent
    for number, (shunt, pin) in PICTURES.items():
        (here / f"{number}.png").write_bytes(png(pixels(shunt, pin)))


if __name__ == "__main__":
    main()
