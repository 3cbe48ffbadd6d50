#!/usr/bin/env python3
"""Draws the program icon (norvane.ico): a white "N" with a green bar on a rounded square in
the brand's deep blue. Each size is drawn on its own, anti-aliased by supersampling; the
256-pixel image is stored as PNG, the others as 32-bit bitmaps.

Usage: make_icon.py [output.ico]   (standard library only)
"""

import struct
import sys
import zlib

BLUE = (0x00, 0x4B, 0x93)   # theme primary
GREEN = (0x00, 0xB8, 0x53)  # theme accent
WHITE = (0xFF, 0xFF, 0xFF)
SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4  # per axis and pixel

# Shapes in unit coordinates (0..1 across the square), painted in order.
CORNER = 0.22
LETTER = [
    [(0.27, 0.22), (0.40, 0.22), (0.40, 0.74), (0.27, 0.74)],  # left stem
    [(0.60, 0.22), (0.73, 0.22), (0.73, 0.74), (0.60, 0.74)],  # right stem
    [(0.27, 0.22), (0.40, 0.22), (0.73, 0.74), (0.60, 0.74)],  # diagonal
]
BAR = [(0.27, 0.80), (0.73, 0.80), (0.73, 0.86), (0.27, 0.86)]


def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i, (xi, yi) in enumerate(poly):
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def inside_rounded_square(x, y):
    cx = min(max(x, CORNER), 1 - CORNER)
    cy = min(max(y, CORNER), 1 - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def colour_at(x, y):
    if not inside_rounded_square(x, y):
        return None
    if any(inside_polygon(x, y, p) for p in LETTER):
        return WHITE
    if inside_polygon(x, y, BAR):
        return GREEN
    return BLUE


def render(size):
    """Rows of (r, g, b, a) tuples, top row first, colours not premultiplied."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            if covered:
                row.append((r // covered, g // covered, b // covered, round(255 * covered / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def ico(images):
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return head + entries + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "norvane.ico"
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png(rows) if size >= 256 else dib(rows)))
    with open(out, "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
