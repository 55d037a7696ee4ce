"""Reads a screen dump of the X server's xwd tool: 24- and 32-bit true-colour ZPixmap images."""
import struct

_HEADER_FIELDS = 25
_COLOUR_ENTRY_BYTES = 12


class Image:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self._rgb = rgb

    def rgb(self, x, y):
        return self._rgb(x, y)


def _shift(mask):
    return (mask & -mask).bit_length() - 1


def read_xwd(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">%dI" % _HEADER_FIELDS, data[: 4 * _HEADER_FIELDS])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"{path}: not a true-colour ZPixmap dump")
    pixels = header_size + colours * _COLOUR_ENTRY_BYTES
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def rgb(x, y):
        at = pixels + y * bytes_per_line + x * step
        value = int.from_bytes(data[at : at + step], order)
        return tuple((value & mask) >> _shift(mask) for mask in masks)

    return Image(width, height, rgb)


def write_png(image, path):
    """The dump as an RGB PNG, for a person to look at when a test fails."""
    import zlib

    rows = b"".join(
        b"\0" + bytes(c for x in range(image.width) for c in image.rgb(x, y))
        for y in range(image.height)
    )

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                   chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
