#!/usr/bin/env python3
"""Draws the skin into resources/: the PNG images, background bitmap 481 and the status pictures.

Runs with Python's standard library alone (status pictures also need the ffmpeg command).
The output is committed; the build only embeds it.
"""

import pathlib
import sys

import background
import status

ROOT = pathlib.Path(__file__).resolve().parents[2] / "resources"


def main():
    (ROOT / "bitmap" / "481.bmp").write_bytes(background.background_bmp())
    status.write_status_pictures(ROOT / "skin")
    return 0


if __name__ == "__main__":
    sys.exit(main())
