#!/usr/bin/python3
"""Draws the unread-count badges shown over the taskbar button: resources/overlays/badge-1.png
to badge-9.png and badge-9plus.png, each 32 x 32 RGBA.

Every shape is drawn as a coverage mask at SCALE times the size and reduced by box averaging,
which gives the anti-aliased edges; the masks are then laid over each other at full size.
The digits come from the start page's own bold font, so the badge matches the product's type.
The PNGs are committed; run this again only to change the drawing.
Needs: Debian's python3-pil (hence /usr/bin/python3).
"""

import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

REPO = pathlib.Path(__file__).resolve().parent.parent
FONT = REPO / "ui" / "fonts" / "plus-jakarta-sans-700.woff2"
OUT = REPO / "resources" / "overlays"

SIZE = 32
SCALE = 16
CENTRE = SIZE / 2
RING_RADIUS = 15
DISC_RADIUS = 13
WHITE = (255, 255, 255)
CORAL = (255, 107, 87)

# The text's ink box on the canvas: first row, last row (inclusive), and for the nine-plus
# image the fixed columns. Single digits keep their own width within these bounds.
DIGIT_ROWS = (9, 21)
DIGIT_WIDTHS = (6, 10)
NINE_PLUS_ROWS = (10, 19)
NINE_PLUS_COLUMNS = (7, 23)


def reduce(mask):
    """Box-averages a SCALE-times mask down to the canvas: each pixel's coverage 0..255."""
    return mask.resize((SIZE, SIZE), Image.Resampling.BOX)


def disc(radius):
    mask = Image.new("L", (SIZE * SCALE, SIZE * SCALE), 0)
    low = round((CENTRE - radius) * SCALE)
    high = round((CENTRE + radius) * SCALE) - 1
    ImageDraw.Draw(mask).ellipse((low, low, high, high), fill=255)
    return reduce(mask)


def ink(text):
    """The text drawn large in white on black, cut to its ink box."""
    font = ImageFont.truetype(str(FONT), 40 * SCALE)
    left, top, right, bottom = font.getbbox(text)
    image = Image.new("L", (right - left, bottom - top), 0)
    ImageDraw.Draw(image).text((-left, -top), text, font=font, fill=255)
    return image.crop(image.getbbox())


def text_mask(text, rows, columns):
    """Fits the text's ink box exactly onto the given canvas rows and columns (inclusive)."""
    glyphs = ink(text)
    width = (columns[1] - columns[0] + 1) * SCALE
    height = (rows[1] - rows[0] + 1) * SCALE
    mask = Image.new("L", (SIZE * SCALE, SIZE * SCALE), 0)
    mask.paste(glyphs.resize((width, height), Image.Resampling.LANCZOS),
               (columns[0] * SCALE, rows[0] * SCALE))
    return reduce(mask)


def digit_columns(text):
    """A single digit keeps its own proportions, within the allowed widths, centred."""
    glyphs = ink(text)
    rows = DIGIT_ROWS[1] - DIGIT_ROWS[0] + 1
    natural = round(glyphs.width * rows / glyphs.height)
    width = min(max(natural, DIGIT_WIDTHS[0]), DIGIT_WIDTHS[1])
    first = int(CENTRE - width / 2)
    return first, first + width - 1


def over(base, colour, coverage):
    """Lays colour at the given coverage (0..255) over a straight-alpha RGBA pixel."""
    alpha = coverage / 255
    below = base[3] / 255 * (1 - alpha)
    out_alpha = alpha + below
    if out_alpha == 0:
        return 0, 0, 0, 0
    mixed = [(c * alpha + b * below) / out_alpha for c, b in zip(colour, base[:3])]
    return tuple(round(v) for v in mixed) + (round(out_alpha * 255),)


def badge(text_coverage):
    layers = [(WHITE, disc(RING_RADIUS)), (CORAL, disc(DISC_RADIUS)), (WHITE, text_coverage)]
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    for y in range(SIZE):
        for x in range(SIZE):
            pixel = (0, 0, 0, 0)
            for colour, coverage in layers:
                pixel = over(pixel, colour, coverage.getpixel((x, y)))
            image.putpixel((x, y), pixel)
    return image


def check_ink(name, coverage, rows, columns):
    box = coverage.point(lambda v: 255 if v else 0).getbbox()
    wanted = (columns[0], rows[0], columns[1] + 1, rows[1] + 1)
    if box != wanted:
        sys.exit(f"{name}: text ink box {box}, wanted {wanted}")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    jobs = [(f"badge-{n}", str(n), DIGIT_ROWS, digit_columns(str(n))) for n in range(1, 10)]
    jobs.append(("badge-9plus", "9+", NINE_PLUS_ROWS, NINE_PLUS_COLUMNS))
    for name, text, rows, columns in jobs:
        coverage = text_mask(text, rows, columns)
        check_ink(name, coverage, rows, columns)
        badge(coverage).save(OUT / f"{name}.png", optimize=True)


if __name__ == "__main__":
    main()
