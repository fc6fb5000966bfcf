#!/usr/bin/env python3
"""Prints the RGB of pixels of an xwd window dump (ZPixmap, 24 or 32 bits a pixel):
xwd_pixel.py FILE X Y [X Y ...], with X, Y from the top-left of the window."""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    # The header is 25 32-bit fields in the dumping machine's byte order;
    # the version field (7) tells which order that is.
    order = ">" if struct.unpack(">I", data[4:8])[0] == 7 else "<"
    h = struct.unpack(order + "25I", data[:100])
    header_size, fmt, width, height = h[0], h[2], h[4], h[5]
    byte_order, bpp, bytes_per_line = h[7], h[11], h[12]
    masks, ncolors = h[14:17], h[19]
    assert fmt == 2 and bpp in (24, 32), "only true-colour ZPixmap dumps"
    pixels = header_size + 12 * ncolors
    pixel_order = "little" if byte_order == 0 else "big"

    def pixel(x, y):
        assert 0 <= x < width and 0 <= y < height, "outside the dump"
        o = pixels + y * bytes_per_line + x * (bpp // 8)
        v = int.from_bytes(data[o:o + bpp // 8], pixel_order)
        out = []
        for m in masks:
            shift = (m & -m).bit_length() - 1
            top = m >> shift
            out.append(((v & m) >> shift) * 255 // top)
        return out

    return pixel


if __name__ == "__main__":
    pixel = read_xwd(sys.argv[1])
    args = list(map(int, sys.argv[2:]))
    for x, y in zip(args[::2], args[1::2]):
        print(*pixel(x, y))
