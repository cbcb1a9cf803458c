#!/usr/bin/python3
"""Writes the application icon in the hicolor sizes from icons/icon.ico.

The Windows icon holds PNG images of 16, 24, 32, 48, 64 and 256 pixels; they are
written unchanged. Sizes it lacks (128) are scaled down from the next larger image by
averaging whole pixel blocks, weighted by their opacity, so that the edges stay clean.

Usage: iconSizes.py icon.ico OUTPUT_DIR NAME SIZE...
writes OUTPUT_DIR/<size>x<size>/apps/NAME.png for every SIZE.
"""

import struct
import sys
import zlib
from pathlib import Path


def ico_images(data):
    """{size: png bytes} of the PNG images in an .ico file."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise ValueError("keine .ico-Datei")
    images = {}
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i : 22 + 16 * i])
        png = data[offset : offset + size]
        if png.startswith(b"\x89PNG\r\n\x1a\n") and (width or 256) == (height or 256):
            images[width or 256] = png
    return images


def png_chunks(png):
    pos = 8
    while pos < len(png):
        (length,) = struct.unpack(">I", png[pos : pos + 4])
        yield png[pos + 4 : pos + 8], png[pos + 8 : pos + 8 + length]
        pos += 12 + length


def decode_rgba(png):
    """Pixels of an 8-bit RGBA, non-interlaced PNG as rows of bytes."""
    header = None
    compressed = b""
    for kind, body in png_chunks(png):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("nur 8-Bit-RGBA ohne Interlacing wird gelesen")
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            upper_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[x] = (line[x] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def encode_rgba(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def scale_down(png, size):
    width, height, rows = decode_rgba(png)
    if width % size or height % size:
        raise ValueError(f"{width} px lassen sich nicht ganzzahlig auf {size} px verkleinern")
    factor = width // size
    out = []
    for y in range(size):
        line = bytearray()
        for x in range(size):
            sums = [0, 0, 0]
            alpha = 0
            for dy in range(factor):
                row = rows[y * factor + dy]
                for dx in range(factor):
                    i = (x * factor + dx) * 4
                    a = row[i + 3]
                    alpha += a
                    for c in range(3):
                        sums[c] += row[i + c] * a
            colour = [round(s / alpha) if alpha else 0 for s in sums]
            line += bytes(colour + [round(alpha / (factor * factor))])
        out.append(line)
    return encode_rgba(size, size, out)


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    source, output, name, sizes = Path(argv[1]), Path(argv[2]), argv[3], [int(s) for s in argv[4:]]
    images = ico_images(source.read_bytes())
    for size in sizes:
        if size in images:
            png = images[size]
        else:
            larger = [s for s in sorted(images) if s > size and s % size == 0]
            if not larger:
                print(f"{source}: kein Bild, aus dem sich {size} px machen lassen", file=sys.stderr)
                return 1
            png = scale_down(images[larger[0]], size)
        folder = output / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.png").write_bytes(png)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
