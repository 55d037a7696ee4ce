"""FERU-2's end-to-end tests: its block of four tile rows, the 360×480 picture, its gradients."""

import array
import fcntl
import os
import pty
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
import feru3  # noqa: E402

TILE_SAMPLES = feru3.TILE_SAMPLES
FIELDS_PER_TILE = feru3.FIELDS_PER_TILE
WIDTH, HEIGHT = 360, 480
TILE_ROWS = 4
# The block of the default name "30090.30S": latitudes 30 to 33, longitudes 88 to 90, read
# row by row from latitude 30 upward.
BLOCK = [(30 + i, 88 + j) for i in range(TILE_ROWS) for j in range(3)]
SAMPLES_PER_PASS = len(BLOCK) * (FIELDS_PER_TILE + 1)
# The start levels of a gradient's components: 10 + ⌊50·r⌋.
PALETTE_BASE, PALETTE_RANGE = 10, 50


# The picture block: complete tiles of the same known altitudes as FERU-3's, over four tile
# rows. With the last sample 0 of every tile, lowest is 0 and highest 4000: colour step 20,
# colour index 256 − m, and the span drawn 56…255.
def write_picture_block(directory):
    for i in range(TILE_ROWS):
        for j in range(3):
            altitudes = [20 * feru3.picture_step(i, j, n // TILE_SAMPLES, n % TILE_SAMPLES)
                         for n in range(FIELDS_PER_TILE)]
            feru3.write_tile(directory, 30 + i, 88 + j, altitudes)


def expected_pixel(x, y, samples_drawn=SAMPLES_PER_PASS):
    """The index at (x, y) after the first samples_drawn samples of a drawing pass."""
    if not (1 <= x <= WIDTH - 2 and 1 <= y <= HEIGHT - 2):
        return 0
    # Tile row i has its bottom edge at y = 480 − 120·i.
    i, r = divmod(HEIGHT - y, TILE_SAMPLES)
    j, c = divmod(x - 1, TILE_SAMPLES)
    n = r * TILE_SAMPLES + c
    if (3 * i + j) * (FIELDS_PER_TILE + 1) + n >= samples_drawn:
        return 0
    return 256 - feru3.picture_step(i, j, r, c)


def check_pixels(png, samples_drawn):
    if (png.width, png.height) != (WIDTH, HEIGHT):
        raise AssertionError(f"a picture of {png.width} x {png.height}")
    wrong = []
    for y in range(HEIGHT):
        row = png.rows[y]
        for x in range(WIDTH):
            want = expected_pixel(x, y, samples_drawn)
            if row[x] != want:
                wrong.append((x, y, row[x], want))
    if wrong:
        raise AssertionError(f"{len(wrong)} pixels wrong, first {wrong[:5]} (x, y, got, expected)")


def gradient(generator, low, high):
    return feru3.gradient(generator, low, high, base=PALETTE_BASE, spread=PALETTE_RANGE)


# The default palette that the mode 13h set loads, as far as a test looks at it: the sixteen
# standard colours, the grey ramp, the first run of 24 hues (highest level 63, full saturation)
# and the black entries 248-255.
STANDARD_COLOURS = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
    (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
    (63, 21, 63), (63, 63, 21), (63, 63, 63),
]
GREY_RAMP = [0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63]
FIRST_HUES = [
    (0, 0, 63), (16, 0, 63), (31, 0, 63), (47, 0, 63), (63, 0, 63), (63, 0, 47), (63, 0, 31),
    (63, 0, 16), (63, 0, 0), (63, 16, 0), (63, 31, 0), (63, 47, 0), (63, 63, 0), (47, 63, 0),
    (31, 63, 0), (16, 63, 0), (0, 63, 0), (0, 63, 16), (0, 63, 31), (0, 63, 47), (0, 63, 63),
    (0, 47, 63), (0, 31, 63), (0, 16, 63),
]
DEFAULT_PALETTE = dict(enumerate(STANDARD_COLOURS + [(g, g, g) for g in GREY_RAMP] + FIRST_HUES))
DEFAULT_PALETTE.update({index: (0, 0, 0) for index in range(248, 256)})


def default_palette_below(low):
    """The default palette's known entries below index low, as check_dac takes them."""
    return {index: rgb for index, rgb in DEFAULT_PALETTE.items() if index < low}


def _unread(pipe_end):
    count = array.array("i", [0])
    fcntl.ioctl(pipe_end, termios.FIONREAD, count)
    return count[0]


def _write_all(pipe_end, data):
    view = memoryview(data)
    while view:
        view = view[os.write(pipe_end, view):]


def run_paced(command, first, between, rest, output_to_console=False,
              errors=subprocess.DEVNULL):
    """Runs command with its standard input from a pipe: the bytes first, then, once the program
    has taken every one of them, between() is called and the bytes rest follow. Each key poll
    takes one byte, so the program is waiting at a known poll while between() runs. Standard
    output is a terminal when output_to_console (then nothing of it is kept), else captured;
    standard error goes to errors. Gives the exit status and the bytes of standard output."""
    read_end, write_end = os.pipe()
    if output_to_console:
        terminal, stdout = pty.openpty()
    else:
        terminal, stdout = None, subprocess.PIPE
    program = subprocess.Popen(command, stdin=read_end, stdout=stdout, stderr=errors)
    os.close(read_end)
    output = bytearray()
    source = terminal if output_to_console else program.stdout.fileno()
    if output_to_console:
        os.close(stdout)

    def drain():
        while True:
            try:
                piece = os.read(source, 4096)
            except OSError:  # the terminal's other side has closed
                return
            if not piece:
                return
            output.extend(piece)

    reader = threading.Thread(target=drain)
    reader.start()
    try:
        _write_all(write_end, first)
        while _unread(write_end) > 0 and program.poll() is None:
            time.sleep(0.01)
        between()
        _write_all(write_end, rest)
    except BrokenPipeError:
        pass
    finally:
        os.close(write_end)
    status = program.wait()
    reader.join()
    if terminal is not None:
        os.close(terminal)
    return status, bytes(output if not output_to_console else b"")
