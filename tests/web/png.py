"""Reads the 8-bit, non-interlaced PNGs that our shots and Chromium's screenshots are, and
compares two of them pixel by pixel. Standard library only."""

import struct
import zlib

_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type -> channels (grey, RGB, grey+alpha, RGBA)


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb  # rgb: bytes, 3 per pixel


def read(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in _CHANNELS or interlace:
        raise ValueError("only 8-bit, non-interlaced grey, RGB or RGBA PNGs")
    channels = _CHANNELS[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        _unfilter(kind, row, previous, channels)
        rows.append(row)
        previous = row
    pixels = b"".join(rows)
    if channels == 3:
        return Picture(width, height, pixels)
    rgb = bytearray(width * height * 3)
    for i in range(width * height):
        source = pixels[i * channels:(i + 1) * channels]
        rgb[i * 3:i * 3 + 3] = source[:3] if channels == 4 else bytes([source[0]] * 3)
    return Picture(width, height, bytes(rgb))


def _unfilter(kind, row, previous, bpp):
    if kind == 0:
        return
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 2:
            row[i] = (row[i] + up) & 255
        elif kind == 3:
            row[i] = (row[i] + ((left + up) >> 1)) & 255
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        else:
            raise ValueError("bad PNG row filter %d" % kind)


def share_off(a, b, threshold):
    """The share of pixels with a channel that differs by more than `threshold`."""
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError("%dx%d against %dx%d" % (a.width, a.height, b.width, b.height))
    off = 0
    for i in range(0, len(a.rgb), 3):
        if (abs(a.rgb[i] - b.rgb[i]) > threshold or abs(a.rgb[i + 1] - b.rgb[i + 1]) > threshold
                or abs(a.rgb[i + 2] - b.rgb[i + 2]) > threshold):
            off += 1
    return off / (a.width * a.height)
