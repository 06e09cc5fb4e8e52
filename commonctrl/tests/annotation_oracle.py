"""What the annotation editor must store, worked out in numpy float32.

Arguments: the output file, then the query file. Each query line is
  rect ZOOM OX OY X1 Y1 X2 Y2   a box dragged from (X1, Y1) to (X2, Y2)
  line ZOOM OX OY X1 Y1 X2 Y2   a line dragged the same way
  poly ZOOM OX OY X1 Y1 ... XN YN   vertices clicked, the last one double-clicked
and gives one output line of buffer coordinates, or
  polygon X1 Y1 ... XN YN       the shoelace area in km2 (500 m pixels) and the perimeter in pixels
  ellipse W H                   the same for the ellipse inscribed in a W x H box
"""
import sys

import numpy as np


def trunc(v):
    return int(np.trunc(v))


def snap(zoom, x, y):
    s = np.float32(zoom) / np.float32(100)
    if s < 1:
        return x, y
    k = trunc(s)
    return k * trunc(x / k), k * trunc(y / k)


def to_buffer(zoom, ox, oy, x, y):
    t = np.float32(100) / np.float32(zoom)
    return trunc(np.float32(x - ox) * t), trunc(np.float32(y - oy) * t)


KM2_PER_PIXEL = 0.5 * 0.5


def area(words):
    v = np.array([float(w) for w in words[1:]])
    if words[0] == "ellipse":
        a, b = v[0] / 2, v[1] / 2
        h = ((a - b) / (a + b)) ** 2
        perimeter = np.pi * (a + b) * (1 + 3 * h / (10 + np.sqrt(4 - 3 * h)))
        return "%.6f %.6f" % (np.pi * a * b * KM2_PER_PIXEL, perimeter)
    x, y = v[0::2], v[1::2]
    shoelace = 0.5 * abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))
    perimeter = np.hypot(np.roll(x, -1) - x, np.roll(y, -1) - y).sum()
    return "%.6f %.6f" % (shoelace * KM2_PER_PIXEL, perimeter)


def answer(words):
    if words[0] in ("polygon", "ellipse"):
        return area(words)
    kind, zoom = words[0], float(words[1])
    ox, oy = int(words[2]), int(words[3])
    pts = [int(v) for v in words[4:]]
    pairs = list(zip(pts[0::2], pts[1::2]))
    if kind == "poly":
        out = [to_buffer(zoom, ox, oy, x, y) for x, y in pairs]
    else:
        (a, b) = [snap(zoom, x, y) for x, y in pairs]
        if kind == "rect":
            a, b = (min(a[0], b[0]), min(a[1], b[1])), (max(a[0], b[0]), max(a[1], b[1]))
        out = [to_buffer(zoom, ox, oy, *a), to_buffer(zoom, ox, oy, *b)]
    return " ".join("%d %d" % p for p in out)


with open(sys.argv[2]) as queries, open(sys.argv[1], "w") as result:
    for line in queries:
        if line.strip():
            result.write(answer(line.split()) + "\n")
