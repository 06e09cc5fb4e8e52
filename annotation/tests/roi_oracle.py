"""The region statistics from the product file as h5py reads it.
usage: roi_oracle.py out file.he5 product_id fill code.f32 left top right bottom kind [x y ...]
kind: rect (every block pixel), polygon (pixels inside or on the edges of an
axis-parallel polygon given by its vertices) or ellipse (the pixels the code
kept, code.f32 != fill, checked against the ellipse inscribed in the block:
any pixel whose centre lies clearly inside must be kept, clearly outside
dropped). Pixels outside the image and fill pixels count nowhere.
out gets: count mean std min max, then the 500 bin counts of the histogram
(bounds min + i * (max - min) / 499 in float32, the last bound max)."""
import sys

import h5py
import numpy as np

out, path, pid, fill, code = sys.argv[1:6]
fill = np.float32(fill)
left, top, right, bottom = (int(v) for v in sys.argv[6:10])
kind = sys.argv[10]
verts = [int(v) for v in sys.argv[11:]]

with h5py.File(path, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    name = next(n for n in fields if int(fields[n].attrs["ProductId"][()]) == int(pid))
    image = fields[name][()].astype(np.float32)
h, w = image.shape
bw, bh = right - left + 1, bottom - top + 1
ys, xs = np.mgrid[top:bottom + 1, left:right + 1]
inside_image = (xs >= 0) & (xs < w) & (ys >= 0) & (ys < h)
block = np.full((bh, bw), fill, np.float32)
block[inside_image] = image[ys[inside_image], xs[inside_image]]
kept = np.fromfile(code, np.float32).reshape(bh, bw) != fill

if kind == "rect":
    shape = np.ones((bh, bw), bool)
elif kind == "polygon":
    px, py = np.array(verts[0::2]), np.array(verts[1::2])
    n = len(px)
    # Pixels on an edge, or inside by the crossings of a ray to the right
    # with the vertical edges (each edge's rows half-open).
    cx, cy = xs + 0.0, ys + 0.0
    shape = np.zeros((bh, bw), bool)
    for i in range(n):
        x0, y0, x1, y1 = px[i], py[i], px[(i + 1) % n], py[(i + 1) % n]
        on = (cx >= min(x0, x1)) & (cx <= max(x0, x1)) & (cy >= min(y0, y1)) & (cy <= max(y0, y1))
        shape |= on
    crossings = np.zeros((bh, bw), int)
    for i in range(n):
        x0, y0, x1, y1 = px[i], py[i], px[(i + 1) % n], py[(i + 1) % n]
        if x0 == x1:
            between = (cy >= min(y0, y1)) & (cy < max(y0, y1)) & (x0 > cx)
            crossings += between
    shape |= crossings % 2 == 1
elif kind == "ellipse":
    cx, cy = (left + right + 1) / 2.0, (top + bottom + 1) / 2.0
    rx, ry = bw / 2.0, bh / 2.0
    r = np.sqrt(((xs + 0.5 - cx) / rx) ** 2 + ((ys + 0.5 - cy) / ry) ** 2)
    margin = 1.5 / min(rx, ry)
    valid = block != fill
    if np.any(valid & (r < 1 - margin) & ~kept) or np.any(kept & (r > 1 + margin)):
        sys.exit("ellipse mask differs from the ellipse beyond its edge")
    shape = kept
else:
    sys.exit("unknown kind " + kind)

selected = shape & inside_image & (block != fill)
if kind != "ellipse" and not np.array_equal(selected, kept):
    bad = np.argwhere(selected != kept)[:5]
    sys.exit("kept pixels differ at (row, col) %s" % bad.tolist())
v = block[selected]
with open(out, "w") as o:
    if v.size == 0:
        o.write("0 -1 -1 0 0\n")
        sys.exit(0)
    mn, mx = v.min(), v.max()
    width = np.float32((mx - mn) / np.float32(499))
    bounds = (mn + np.arange(500, dtype=np.float32) * width).astype(np.float32)
    bounds[-1] = mx
    counts = np.zeros(500, int)
    idx = np.searchsorted(bounds, v, side="right") - 1
    for i in idx:
        counts[i] += 1
    mean = v.astype(np.float64).mean()
    std = v.astype(np.float64).std()
    o.write("%d %.9g %.9g %.9g %.9g\n" % (v.size, mean, std, mn, mx))
    o.write(" ".join(str(c) for c in counts) + "\n")
