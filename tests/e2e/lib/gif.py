"""Reads an animated GIF back with a small decoder of our own: the logical screen, and each
frame's place, size, colours (its own table or the one in force), delay, disposal and pixels."""

GIF_SIGNATURES = (b"GIF87a", b"GIF89a")
EXTENSION, IMAGE, TRAILER = 0x21, 0x2C, 0x3B
GRAPHICS_CONTROL = 0xF9


class Frame:
    def __init__(self, left, top, width, height, palette, own_palette, delay, disposal, indexes):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.palette = palette  # [(r, g, b)] that the pixels index: the frame's own or the last
        self.own_palette = own_palette  # whether the frame carries a table of its own
        self.delay = delay  # hundredths of a second
        self.disposal = disposal
        self.indexes = indexes  # bytes, row after row

    def rgb_rows(self):
        return [
            [self.palette[self.indexes[y * self.width + x]] for x in range(self.width)]
            for y in range(self.height)
        ]


class Gif:
    def __init__(self, width, height, loops, frames):
        self.width, self.height, self.loops, self.frames = width, height, loops, frames


def _table(data, at, flags):
    if not flags & 0x80:
        return None, at
    count = 2 << (flags & 0x07)
    table = [tuple(data[at + 3 * i : at + 3 * i + 3]) for i in range(count)]
    return table, at + 3 * count


def _sub_blocks(data, at):
    body = bytearray()
    while data[at] != 0:
        body += data[at + 1 : at + 1 + data[at]]
        at += 1 + data[at]
    return bytes(body), at + 1


def _lzw(data, minimum, count):
    clear, end = 1 << minimum, (1 << minimum) + 1
    size, table, previous = minimum + 1, None, None
    out = bytearray()
    bits = value = 0
    for byte in data:
        value |= byte << bits
        bits += 8
        while bits >= size:
            code = value & ((1 << size) - 1)
            value >>= size
            bits -= size
            if code == clear:
                table = [bytes([i]) for i in range(clear)] + [b"", b""]
                size, previous = minimum + 1, None
                continue
            if code == end:
                return bytes(out[:count])
            if table is None:
                raise ValueError("LZW data without a clear code first")
            if code < len(table):
                entry = table[code]
                if previous is not None:
                    table.append(previous + entry[:1])
            elif code == len(table) and previous is not None:
                entry = previous + previous[:1]
                table.append(entry)
            else:
                raise ValueError(f"LZW code {code} beyond the table of {len(table)}")
            out += entry
            previous = entry
            if len(table) == (1 << size) and size < 12:
                size += 1
    raise ValueError("LZW data without an end code")


def read_gif(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:6] not in GIF_SIGNATURES:
        raise ValueError(f"{path}: not a GIF")
    width = data[6] | data[7] << 8
    height = data[8] | data[9] << 8
    global_table, at = _table(data, 13, data[10])
    current = global_table
    frames, loops, delay, disposal = [], None, 0, 0
    while True:
        kind = data[at]
        if kind == TRAILER:
            return Gif(width, height, loops, frames)
        if kind == EXTENSION:
            label = data[at + 1]
            if label == GRAPHICS_CONTROL:
                block = data[at + 3 : at + 3 + data[at + 2]]
                disposal = (block[0] >> 2) & 0x07
                delay = block[1] | block[2] << 8
            if data[at + 3 : at + 3 + data[at + 2]] == b"NETSCAPE2.0":
                after = at + 3 + data[at + 2]
                loops = data[after + 2] | data[after + 3] << 8
            _, at = _sub_blocks(data, at + 2)
        elif kind == IMAGE:
            left, top, w, h = (data[at + 1 + 2 * i] | data[at + 2 + 2 * i] << 8 for i in range(4))
            flags = data[at + 9]
            if flags & 0x40:
                raise ValueError(f"{path}: interlaced frames are not read here")
            local, at = _table(data, at + 10, flags)
            if local is not None:
                current = local
            if current is None:
                raise ValueError(f"{path}: a frame without colours")
            minimum = data[at]
            compressed, at = _sub_blocks(data, at + 1)
            indexes = _lzw(compressed, minimum, w * h)
            if len(indexes) != w * h:
                raise ValueError(f"{path}: a frame of {len(indexes)} pixels, not {w * h}")
            frames.append(Frame(left, top, w, h, current, local is not None, delay, disposal,
                                indexes))
            delay, disposal = 0, 0
        else:
            raise ValueError(f"{path}: unknown block {kind:#x} at {at}")
