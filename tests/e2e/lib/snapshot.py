"""Reads a snapshot back: PREFIX.png with a small PNG reader of our own, PREFIX.json with json."""

import json
import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
COLOUR_TYPE_RGB = 2
COLOUR_TYPE_PALETTE = 3
COLOUR_TYPE_RGBA = 6  # what a browser saves a canvas as
PIXEL_BYTES = {COLOUR_TYPE_RGB: 3, COLOUR_TYPE_PALETTE: 1, COLOUR_TYPE_RGBA: 4}


class Png:
    def __init__(self, width, height, colour_type, bit_depth, palette, rows):
        self.width = width
        self.height = height
        self.colour_type = colour_type
        self.bit_depth = bit_depth
        self.palette = palette  # [(r, g, b)], empty without a PLTE chunk
        self.rows = rows  # one bytes object a row, filters undone

    def index(self, x, y):
        return self.rows[y][x]

    def rgb(self, x, y):
        if self.colour_type == COLOUR_TYPE_PALETTE:
            return self.palette[self.rows[y][x]]
        size = PIXEL_BYTES[self.colour_type]
        return tuple(self.rows[y][size * x : size * x + 3])

    def rgb_rows(self):
        """Every pixel's colour, a list of (r, g, b) a row, whatever the colour type."""
        return [[self.rgb(x, y) for x in range(self.width)] for y in range(self.height)]


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else up_left


def _unfilter(data, height, stride, pixel_bytes):
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - pixel_bytes] if i >= pixel_bytes else 0
            up = previous[i]
            up_left = previous[i - pixel_bytes] if i >= pixel_bytes else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + _paeth(left, up, up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown PNG filter {kind}")
        rows.append(bytes(row))
        previous = row
    return rows


def read_png(path):
    """8-bit, non-interlaced RGB and palette images: what the snapshots write."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError(f"{path}: not a PNG")
    at = len(PNG_SIGNATURE)
    header, palette, compressed = None, [], b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"{path}: bad CRC in {kind!r}")
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i : i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, bit_depth, colour_type, _, _, interlace = header
    if bit_depth != 8 or interlace != 0 or colour_type not in PIXEL_BYTES:
        raise ValueError(f"{path}: bit depth {bit_depth}, colour type {colour_type} not read here")
    pixel_bytes = PIXEL_BYTES[colour_type]
    rows = _unfilter(zlib.decompress(compressed), height, width * pixel_bytes, pixel_bytes)
    return Png(width, height, colour_type, bit_depth, palette, rows)


def read_json(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def cell_bytes(row_text):
    """A row of cells as its bytes: each character U+00bb stands for byte b."""
    return bytes(ord(c) for c in row_text)


def level8(level6):
    return (level6 * 255 + 31) // 63
