"""Independent oracle for the charts: numpy histogram counts, and the pixel
that a value maps to on a plot rectangle (y growing upwards), computed in
the float widths the drawing code uses.

Usage: chart_oracle.py MODE OUT ARGS...
  histogram OUT SEED BINS LO HI     lines "centre count" of np.histogram
  points OUT IN XMIN YMIN XMAX YMAX LEFT TOP RIGHT BOTTOM
                                    IN has lines "x y"; OUT lines "px py"
"""
import sys

import numpy as np


def histogram(out, seed, bins, lo, hi):
    rng = np.random.default_rng(int(seed))
    values = np.concatenate([rng.normal(4.0, 1.2, 30000), rng.normal(7.5, 0.6, 8000)])
    counts, edges = np.histogram(values, bins=int(bins), range=(float(lo), float(hi)))
    centres = ((edges[:-1] + edges[1:]) / 2).astype(np.float32)
    with open(out, "w") as f:
        for c, n in zip(centres, counts):
            f.write(f"{float(c)!r} {int(n)}\n")


def offset(extent, v, vmin, vmax):
    span = np.float32(vmax) - np.float32(vmin)
    if span == 0:
        return 0
    d = np.float32(v) - np.float32(vmin)
    return int(np.float64(extent) * np.float64(d) / np.float64(span))


def points(out, src, xmin, ymin, xmax, ymax, left, top, right, bottom):
    left, top, right, bottom = int(left), int(top), int(right), int(bottom)
    with open(src) as f, open(out, "w") as o:
        for line in f:
            x, y = (np.float32(v) for v in line.split())
            px = left + offset(right - left, x, xmin, xmax)
            py = bottom - offset(bottom - top, y, ymin, ymax)
            o.write(f"{px} {py}\n")


if __name__ == "__main__":
    {"histogram": histogram, "points": points}[sys.argv[1]](*sys.argv[2:])
