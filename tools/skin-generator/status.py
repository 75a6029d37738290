"""The status pictures the video wall shows while a channel connects or after it broke."""

import pathlib
import subprocess
import tempfile

import canvas as cv

WIDTH = 320
HEIGHT = 240
MAX_BYTES = 8000  # the engine reads no more of a status picture
DOTS = 4
BACKDROP_TOP = (0.16, 0.20, 0.27, 1)
BACKDROP_BOTTOM = (0.05, 0.07, 0.10, 1)
BODY = (0.62, 0.68, 0.76, 1)
DIM = (0.28, 0.32, 0.38, 1)
LIT = (0.35, 0.78, 1.0, 1)
RED = (0.92, 0.22, 0.20, 1)


def backdrop():
    picture = cv.Canvas(WIDTH, HEIGHT)
    picture.fill(cv.rounded_rect(0, 0, WIDTH, HEIGHT, 0),
                 cv.vertical_gradient(BACKDROP_TOP, BACKDROP_BOTTOM, 0, HEIGHT))
    return picture


def draw_camera(picture, colour):
    body = cv.rounded_rect(100, 80, 195, 145, 10)
    lens = cv.polygon([(195, 100), (225, 84), (225, 141), (195, 125)])
    picture.fill(cv.union(body, lens), cv.solid(colour))
    picture.fill(cv.ring(135, 112, 16, 5), cv.solid(BACKDROP_BOTTOM))


def disconnect_picture():
    picture = backdrop()
    draw_camera(picture, DIM)
    picture.fill(cv.ring(160, 112, 62, 9), cv.solid(RED))
    picture.fill(cv.line([(116, 68), (204, 156)], 9), cv.solid(RED))
    return picture


def connecting_picture(phase):
    picture = backdrop()
    draw_camera(picture, BODY)
    for dot in range(DOTS):
        colour = LIT if dot == phase else DIM
        picture.fill(cv.circle(124 + dot * 24, 185, 7), cv.solid(colour))
    return picture


def write_jpeg(picture, target):
    """JPEG through the ffmpeg command, as small as needed to stay under MAX_BYTES."""
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder) / "picture.ppm"
        source.write_bytes(b"P6 %d %d 255\n" % (WIDTH, HEIGHT) + picture.rgb_bytes())
        for quality in range(4, 32):
            subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-i", str(source),
                            "-q:v", str(quality), "-pix_fmt", "yuvj420p", str(target)],
                           check=True)
            if target.stat().st_size <= MAX_BYTES:
                return
    raise RuntimeError(f"{target} does not fit in {MAX_BYTES} bytes")


def write_status_pictures(folder):
    write_jpeg(disconnect_picture(), folder / "Mobile_Disconnect.JPG")
    for phase in range(DOTS):
        write_jpeg(connecting_picture(phase), folder / f"Mobile_Connecting{phase}.JPG")
