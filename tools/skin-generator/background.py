"""Background bitmap 481: a 1 x 480, 32-bit vertical gradient as a BMP file."""

import struct

WIDTH = 1
HEIGHT = 480
TOP = (0x2A, 0x3F, 0x5F)     # slate blue under the task bar
BOTTOM = (0x0B, 0x12, 0x1F)  # near black at the soft-key bar
FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
PIXELS_PER_METRE = 2835


def gradient_row(y):
    t = y / (HEIGHT - 1)
    r, g, b = (round(a + (z - a) * t) for a, z in zip(TOP, BOTTOM))
    return bytes((b, g, r, 0xFF))


def background_bmp():
    # BMP rows run bottom to top.
    pixels = b"".join(gradient_row(y) for y in reversed(range(HEIGHT)))
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, WIDTH, HEIGHT, 1, 32, 0,
                              len(pixels), PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)
    return file_header + info_header + pixels
