"""The tests' PNG reader: the pictures the programs grab and write, compared by their pixels
(another zlib may pack the same pixels otherwise), with no imaging package needed.

Tests import it by path: sys.path.insert(0, <this folder>); import pngread.
"""
import struct
import zlib


def read_png(path, alpha=False):
    """(width, height, rows of pixel tuples) of an 8-bit RGB or RGBA, non-interlaced PNG.

    The tuples are (r, g, b), or with alpha=True (r, g, b, a), a being 255 in an RGB file.
    """
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    at, idat, width = 8, b'', 0
    while at < len(data):
        length, tag = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b'IHDR':
            width, height, depth, kind, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and kind in (2, 6) and interlace == 0, (depth, kind, interlace)
        elif tag == b'IDAT':
            idat += body
        at += 12 + length
    n = 4 if kind == 6 else 3
    keep = 4 if alpha else 3
    opaque = (255,) if alpha and n == 3 else ()
    raw, stride, rows, prev = zlib.decompress(idat), width * n, [], bytearray(width * n)
    for y in range(height):
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b, c = prev[i], prev[i - n] if i >= n else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * n:x * n + min(n, keep)]) + opaque for x in range(width)])
        prev = line
    return width, height, rows
