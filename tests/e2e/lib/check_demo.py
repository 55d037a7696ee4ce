"""Checks the snapshot that feru-demo left for one of its stages: check_demo.py STAGE PREFIX."""

import sys

from snapshot import COLOUR_TYPE_PALETTE, COLOUR_TYPE_RGB, cell_bytes, level8, read_json, read_png

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def ramp_colour(index):
    """The demo's ramp palette entry, as 6-bit levels."""
    level = (index & 0xFF) >> 2
    return (level, 63 - level, (index * 2 >> 2) & 0x3F)


def check_text(png, record):
    expect(record["mode"] == 3 and not record["graphics"], "mode 03h, text")
    expect((record["width"], record["height"]) == (80, 25), "80 x 25 cells")
    text = record["text"]
    if text is None:
        failures.append("no text record")
        return
    expect((text["columns"], text["rows"]) == (80, 25), "text geometry")
    cells = [cell_bytes(row) for row in text["cells"]]
    attributes = text["attributes"]
    expect(cells[1][2:28] == b"FERU machine demonstration", f"title row: {cells[1][:40]!r}")
    expect(all(row == "1F" * 80 for row in attributes[0:3]), "title bar white on blue")
    for background in range(8):
        for foreground in range(16):
            row, column = 5 + 2 * background, 8 + 4 * foreground
            expect(cells[row][column : column + 3] == b"FE\xdb", f"cells at {row},{column}")
            expected = f"{background << 4 | foreground:02X}" * 3
            got = attributes[row][2 * column : 2 * column + 6]
            expect(got == expected, f"attributes at {row},{column}: {got}")
    expect(record["cursor"] == {"row": 24, "column": 19}, f"cursor {record['cursor']}")
    if (png.width, png.height, png.colour_type) != (640, 400, COLOUR_TYPE_RGB):
        failures.append(f"PNG of {png.width} x {png.height}, expected RGB 640 x 400")
        return
    # A full block in yellow on blue (row 7, column 66) and a blank of the title bar.
    block = {png.rgb(66 * 8 + x, 7 * 16 + y) for x in range(8) for y in range(16)}
    expect(block == {(255, 255, 85)}, f"full block colours {block}")
    expect(png.rgb(0, 0) == (0, 0, 170), f"title bar blue, got {png.rgb(0, 0)}")


def check_palette(png, record):
    expect(len(png.palette) == 256, "256 palette entries")
    expect(len(record["dac"]) == 256, "256 DAC entries")
    for index in range(1, 256):
        levels = ramp_colour(index)
        expect(tuple(record["dac"][index]) == levels, f"DAC entry {index}")
        expect(png.palette[index] == tuple(level8(level) for level in levels), f"PLTE entry {index}")


def check_graphics(png, record, width, height, pattern):
    expect(record["mode"] == 0x13 and record["graphics"], "mode 13h, graphics")
    expect(record["text"] is None, "no text in a graphics mode")
    expect((record["width"], record["height"]) == (width, height), f"{width} x {height} in JSON")
    if (png.width, png.height) != (width, height):
        failures.append(f"PNG of {png.width} x {png.height}, expected {width} x {height}")
        return
    expect(png.colour_type == COLOUR_TYPE_PALETTE and png.bit_depth == 8, "8-bit indexed PNG")
    wrong = [(x, y) for y in range(height) for x in range(width) if png.index(x, y) != pattern(x, y)]
    expect(not wrong, f"{len(wrong)} pixels off the pattern, first {wrong[:3]}")
    check_palette(png, record)


def main(stage, prefix):
    png = read_png(prefix + ".png")
    record = read_json(prefix + ".json")
    expect(record["program"] == "feru-demo", "program name")
    if stage == "text":
        check_text(png, record)
    elif stage == "standard":
        check_graphics(png, record, 320, 200, lambda x, y: (x + y) & 0xFF)
    elif stage == "tall":
        check_graphics(png, record, 360, 480, lambda x, y: (x // 2 + y // 2) & 0xFF)
    else:
        failures.append(f"unknown stage {stage}")
    for failure in failures[:20]:
        print(f"{prefix}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
