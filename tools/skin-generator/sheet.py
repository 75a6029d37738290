#!/usr/bin/env python3
"""A contact sheet of the drawn images over the background colour, for looking at the skin:
sheet.py OUTPUT.png [NUMBER ...]."""

import pathlib
import struct
import sys
import zlib

import canvas as cv

PNG_FOLDER = pathlib.Path(__file__).resolve().parents[2] / "resources" / "png"
COLUMNS = 8
GAP = 6
BACKDROP = (0.16, 0.22, 0.32, 1)


def read_png(path):
    """Reads the PNGs this generator writes: 8-bit RGBA, filter 0 on every row."""
    data = path.read_bytes()
    offset, idat, width, height = 8, b"", 0, 0
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    picture = cv.Canvas(width, height)
    for y in range(height):
        row = raw[y * stride + 1:(y + 1) * stride]
        for x in range(width):
            picture.pixels[y * width + x] = [c / 255 for c in row[x * 4:x * 4 + 4]]
    return picture


def main(arguments):
    numbers = [int(a) for a in arguments[1:]] or sorted(int(p.stem) for p in PNG_FOLDER.glob("*.png"))
    pictures = [read_png(PNG_FOLDER / f"{n}.png") for n in numbers]
    cell_w = max(p.width for p in pictures) + GAP
    cell_h = max(p.height for p in pictures) + GAP
    rows = (len(pictures) + COLUMNS - 1) // COLUMNS
    sheet = cv.Canvas(COLUMNS * cell_w + GAP, rows * cell_h + GAP, BACKDROP)
    for index, picture in enumerate(pictures):
        left = GAP + (index % COLUMNS) * cell_w
        top = GAP + (index // COLUMNS) * cell_h
        for y in range(picture.height):
            for x in range(picture.width):
                pixel = picture.pixels[y * picture.width + x]
                sheet.blend(left + x, top + y, pixel, 1)
    pathlib.Path(arguments[0]).write_bytes(cv.png_bytes(sheet))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
