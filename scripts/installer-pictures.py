#!/usr/bin/env python3
"""The installer's own pictures, drawn from the program's icon.

    scripts/installer-pictures.py ICON.png HEADER.bmp WIZARD.bmp

ICON.png is an 8-bit RGBA icon (data/icons/256x256). HEADER.bmp is the
picture at the right of every page's header, WIZARD.bmp the one at the left
of the finish page, both 24-bit bitmaps (what NSIS takes) at twice the size
NSIS shows at 100 %, so that they stay sharp at 200 %: the installer is DPI
aware, and makes them smaller where the screen needs less.
"""
import struct
import sys
import zlib

HEADER = (300, 114)  # NSIS shows 150 x 57
WIZARD = (328, 628)  # NSIS shows 164 x 314
WHITE = (255, 255, 255)
# The wizard picture's background, the blue of the icon's frame, lightened.
PANEL = (226, 236, 248)


def read_png(path):
    """The pixels of an 8-bit RGBA, non-interlaced PNG, as rows of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"installer-pictures: {path} is not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f"installer-pictures: {path} is not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + predictor) & 255
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return rows


def draw(icon, canvas, background, size, left, top):
    """Draws `icon` scaled to size x size at (left, top) over the background,
    each pixel the average of 4 x 4 samples, so that edges stay smooth."""
    source = len(icon)
    for y in range(size):
        for x in range(size):
            totals = [0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = icon[(y * 4 + sy) * source // (size * 4)][(x * 4 + sx) * source // (size * 4)]
                    for i, (value, under) in enumerate(zip((r, g, b), background)):
                        totals[i] += (value * a + under * (255 - a)) / 255
            canvas[top + y][left + x] = tuple(round(t / 16) for t in totals)


def write_bmp(path, canvas):
    height, width = len(canvas), len(canvas[0])
    padding = (4 - width * 3 % 4) % 4
    pixels = b"".join(
        bytes(c for r, g, b in row for c in (b, g, r)) + b"\0" * padding for row in reversed(canvas))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 5669, 5669, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def picture(size, background):
    width, height = size
    return [[background] * width for _ in range(height)]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    icon = read_png(sys.argv[1])
    header = picture(HEADER, WHITE)
    side = HEADER[1] - 18
    draw(icon, header, WHITE, side, HEADER[0] - side - 12, 9)
    write_bmp(sys.argv[2], header)
    wizard = picture(WIZARD, PANEL)
    side = WIZARD[0] - 88
    draw(icon, wizard, PANEL, side, 44, 120)
    write_bmp(sys.argv[3], wizard)


main()
