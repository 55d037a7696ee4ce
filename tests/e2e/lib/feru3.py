"""FERU-3's end-to-end tests: tile files of known values, and what the screen must show."""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import snapshot  # noqa: E402

TILE_SAMPLES = 120
FIELDS_PER_TILE = TILE_SAMPLES * TILE_SAMPLES
WIDTH, HEIGHT = 320, 200
# The block of the default name "30091.30S": latitudes 30 and 31, longitudes 89 to 91.
BLOCK = [(30 + i, 89 + j) for i in range(2) for j in range(3)]


def tile_name(latitude, longitude):
    return f"{latitude}{longitude:03d}.30S" if longitude >= 0 else f"{latitude}00{longitude}.30S"


def write_tile(directory, latitude, longitude, altitudes, tail=b""):
    with open(os.path.join(directory, tile_name(latitude, longitude)), "wb") as file:
        file.write(b"".join(b"%5d" % a for a in altitudes) + tail)


# The picture block: complete tiles whose sample at tile row i, column j, sample row r and
# sample column c has altitude 20·m with m = 1 + (r + 2c + 37i + 71j) mod 200. With the last
# sample 0 of every tile, lowest is 0 and highest 4000: colour step 20, colour index 256 − m.
def picture_step(i, j, r, c):
    return 1 + (r + 2 * c + 37 * i + 71 * j) % 200


def write_picture_block(directory):
    for i in range(2):
        for j in range(3):
            altitudes = [20 * picture_step(i, j, n // TILE_SAMPLES, n % TILE_SAMPLES)
                         for n in range(FIELDS_PER_TILE)]
            write_tile(directory, 30 + i, 89 + j, altitudes)


SAMPLES_PER_PASS = 6 * (FIELDS_PER_TILE + 1)


def expected_pixel(x, y, samples_drawn=SAMPLES_PER_PASS):
    """The index at (x, y) after the first samples_drawn samples of a drawing pass."""
    if not (1 <= x <= WIDTH - 2 and 1 <= y <= HEIGHT - 2):
        return 0
    # Tile row 0 has its bottom edge at y = 200, tile row 1 at y = 80.
    i, r = (0, 200 - y) if y > 80 else (1, 80 - y)
    j, c = (x - 1) // TILE_SAMPLES, (x - 1) % TILE_SAMPLES
    n = r * TILE_SAMPLES + c
    if (3 * i + j) * (FIELDS_PER_TILE + 1) + n >= samples_drawn:
        return 0
    return 256 - picture_step(i, j, r, c)


class Generator:
    """The console's random numbers, seeded from the clock as the viewer does at its start."""

    def __init__(self, clock_seconds):
        data = struct.pack("<d", clock_seconds)
        w4 = data[4] | data[5] << 8
        w6 = data[6] | data[7] << 8
        self.seed = (w4 ^ w6) << 8 | (0x050000 & 0xFF)

    def next(self):
        self.seed = (self.seed * 16598013 + 12820163) % (1 << 24)
        return self.seed / (1 << 24)


def gradient(generator, low, high, base=20, spread=40):
    """{register: (r, g, b)} of one gradient over low…high."""
    levels = [int(math.floor(spread * generator.next())) + base for _ in range(3)]
    directions = [1, 1, 1]
    registers = {}
    for index in range(low, high + 1):
        for k in range(3):
            levels[k] += directions[k]
            if levels[k] > 61 or levels[k] < 10:
                directions[k] = -directions[k]
        registers[index & 0xFF] = tuple(levels)
    return registers


def check_pixels(png, samples_drawn):
    wrong = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            want = expected_pixel(x, y, samples_drawn)
            if png.index(x, y) != want:
                wrong.append((x, y, png.index(x, y), want))
    if wrong:
        raise AssertionError(f"{len(wrong)} pixels wrong, first {wrong[:5]} (x, y, got, expected)")


def check_dac(dac, registers):
    for index, rgb in registers.items():
        if tuple(dac[index]) != rgb:
            raise AssertionError(f"register {index}: {dac[index]}, expected {rgb}")


def check_png_palette(png, dac):
    """An 8-bit indexed picture whose palette is the DAC, each 6-bit level L written as
    (L·255 + 31) / 63."""
    if (png.colour_type, png.bit_depth) != (snapshot.COLOUR_TYPE_PALETTE, 8):
        raise AssertionError(f"colour type {png.colour_type}, bit depth {png.bit_depth}")
    expected = [tuple(snapshot.level8(level) for level in rgb) for rgb in dac]
    if png.palette != expected:
        wrong = [i for i in range(256) if i >= len(png.palette) or png.palette[i] != expected[i]]
        raise AssertionError(f"{len(png.palette)} entries, these not the DAC's: {wrong[:5]}")


# The colours of the attribute nibbles that the status screen uses, through the text mode's
# default palette: blue, light grey and white.
TEXT_COLOURS = {0x1: (0, 0, 170), 0x7: (170, 170, 170), 0xF: (255, 255, 255)}


def check_text_picture(png, state):
    """Each cell's 8 × 16 dots in the picture: its background alone for a blank, its
    foreground and background for any other character."""
    columns, rows = state["text"]["columns"], state["text"]["rows"]
    shape = (png.width, png.height, png.colour_type)
    if shape != (8 * columns, 16 * rows, snapshot.COLOUR_TYPE_RGB):
        raise AssertionError(f"picture {shape}, expected RGB {8 * columns} x {16 * rows}")
    cells = text_rows(state)
    for row in range(rows):
        for column, attribute in enumerate(attribute_cells(state, row + 1)):
            background = TEXT_COLOURS[attribute >> 4]
            foreground = TEXT_COLOURS[attribute & 0x0F]
            want = {background} if cells[row][column] == " " else {foreground, background}
            dots = {png.rgb(8 * column + x, 16 * row + y) for x in range(8) for y in range(16)}
            if dots != want:
                raise AssertionError(f"row {row + 1} column {column + 1}: {dots}, expected {want}")


def text_rows(state):
    return [snapshot.cell_bytes(row).decode("latin-1") for row in state["text"]["cells"]]


def attribute_cells(state, row):
    """The attributes of a 1-based row, one int a cell."""
    text = state["text"]["attributes"][row - 1]
    return [int(text[k : k + 2], 16) for k in range(0, len(text), 2)]
