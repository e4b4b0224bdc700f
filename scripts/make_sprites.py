#!/usr/bin/env python3
"""Draws the door icons, 96 x 96 RGBA PNGs, into assets/sprites/: chaser_icon.png (a running
figure: the door grows the crowd) and icon_Skeleton.png (a skull: the door shrinks it).

Each icon is a light shape with a dark outline, so it reads on any door tint and takes the
image's colour well. Shapes are distances to capsules and discs, sampled 4 x 4 per pixel for
smooth edges. Standard library only:

    python3 scripts/make_sprites.py            # writes into assets/sprites/
    python3 scripts/make_sprites.py OUT_DIR
"""

import math
import os
import struct
import sys
import zlib

SIZE = 96
SAMPLES = 4  # per axis, per pixel
OUTLINE = 4.0  # px of dark rim around the light shape
FILL = (255, 255, 255)
RIM = (30, 34, 48)


def capsule(px, py, ax, ay, bx, by, r):
    """Distance from (px, py) to a capsule from a to b of radius r (negative inside)."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1.0)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) - r


def disc(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def box(px, py, cx, cy, hw, hh, r=0.0):
    """Rounded box centred at (cx, cy) with half sizes hw, hh and corner radius r."""
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def runner(x, y):
    """A figure running to the right: (body distance, hole distance)."""
    limbs = [
        disc(x, y, 59, 14, 9.0),                    # head
        capsule(x, y, 53, 33, 44, 54, 7.5),          # torso, leaning forward
        capsule(x, y, 50, 36, 64, 44, 4.5),          # front upper arm
        capsule(x, y, 64, 44, 72, 32, 4.0),          # front forearm, raised
        capsule(x, y, 49, 36, 36, 42, 4.5),          # back upper arm
        capsule(x, y, 36, 42, 30, 54, 4.0),          # back forearm
        capsule(x, y, 45, 55, 60, 66, 5.5),          # front thigh
        capsule(x, y, 60, 66, 58, 82, 5.0),          # front shin
        capsule(x, y, 43, 55, 30, 68, 5.5),          # back thigh
        capsule(x, y, 30, 68, 16, 66, 5.0),          # back shin, kicked up
    ]
    return min(limbs), 1e9


def skull(x, y):
    """A skull seen from the front: (bone distance, hole distance)."""
    cranium = disc(x, y, 48, 40, 27)
    jaw = box(x, y, 48, 66, 15, 10, 5)
    bone = min(cranium, jaw)
    holes = min(
        disc(x, y, 37, 42, 7.5),                    # eyes
        disc(x, y, 59, 42, 7.5),
        capsule(x, y, 48, 52, 48, 57, 2.8),          # nose
        capsule(x, y, 41, 66, 41, 74, 2.2),          # teeth gaps
        capsule(x, y, 48, 66, 48, 74, 2.2),
        capsule(x, y, 55, 66, 55, 74, 2.2),
    )
    return bone, holes


def render(shape):
    """RGBA rows for a shape: light where the body is, dark rim around it and in its holes."""
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            fill = rim = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    body, hole = shape(x, y)
                    if body <= 0.0 and hole > OUTLINE * 0.5:
                        fill += 1.0
                    elif body <= OUTLINE:
                        rim += 1.0
            n = SAMPLES * SAMPLES
            cover = (fill + rim) / n
            if cover == 0.0:
                row += bytes(4)
                continue
            mix = fill / (fill + rim)
            rgb = [round(RIM[i] + (FILL[i] - RIM[i]) * mix) for i in range(3)]
            row += bytes(rgb + [round(255 * cover)])
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 per row
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "assets", "sprites"))
    os.makedirs(out, exist_ok=True)
    for name, shape in (("chaser_icon.png", runner), ("icon_Skeleton.png", skull)):
        path = os.path.join(out, name)
        write_png(path, render(shape))
        print(path)


if __name__ == "__main__":
    main()
