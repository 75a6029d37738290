#!/usr/bin/env python3
"""Draws the skin into resources/: the PNG images (at their own size in png/, and at two and three
times it in png2x/ and png3x/ for displays of high resolution, drawn there rather than enlarged),
background bitmap 481, the status pictures and the desktop icon, and lists the images in
catalogue.txt next to this script.

Runs with Python's standard library alone (status pictures also need the ffmpeg command).
The output is committed; the build only embeds it. "generate.py 531 672" redraws only those.
"""

import pathlib
import sys

import background
import canvas as cv
import icon
import skin
import status

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1] / "resources"


SCALES = {1: "png", 2: "png2x", 3: "png3x"}


def draw_images(wanted):
    rows = skin.table()
    for scale, name in SCALES.items():
        folder = ROOT / name
        folder.mkdir(exist_ok=True)
        if not wanted:
            for stale in folder.glob("*.png"):
                stale.unlink()
        for number, _, state, (width, height), drawing in rows:
            if wanted and number not in wanted:
                continue
            picture = cv.Canvas(width * scale, height * scale, scale=scale)
            drawing(picture, state)
            (folder / f"{number}.png").write_bytes(cv.png_bytes(picture))
    lines = [f"{number}\t{width}x{height}\t{state}\t{' '.join(names)}"
             for number, names, state, (width, height), _ in rows]
    (HERE / "catalogue.txt").write_text("\n".join(lines) + "\n")


def main(arguments):
    wanted = {int(a) for a in arguments}
    draw_images(wanted)
    if not wanted:
        (ROOT / "bitmap" / "481.bmp").write_bytes(background.background_bmp())
        status.write_status_pictures(ROOT / "skin")
        icon.write_icons(ROOT / "icon" / "hicolor")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
