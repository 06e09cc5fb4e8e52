# Checks an observation-point file against the product it was made from:
# every band block's grid equals the file's hyperslab of the window (stored
# counts scaled as the file says), its statistics line equals NumPy's
# minimum, maximum, mean and sample standard deviation of that hyperslab
# (fill excluded), and the header's pixel numbers are the window's.
#   observation_check.py <out> <observation file> <product> <left> <top> <width> <height>
import sys
import h5py
import numpy as np

out, text, product = sys.argv[1], sys.argv[2], sys.argv[3]
left, top, width, height = (int(v) for v in sys.argv[4:8])
lines = open(text).read().split("\n")
problems = []

def grid_after(title, start=0):
    i = lines.index(title, start)
    return np.array([[float(v) for v in line.split(", ") if v] for line in lines[i + 1:i + 1 + height]]), i

xs, _ = grid_after("Image X")
ys, _ = grid_after("Image Y")
if not (xs == np.arange(left, left + width)[None, :]).all() or not (ys == np.arange(top, top + height)[:, None]).all():
    problems.append("window pixel numbers")

with h5py.File(product, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    for i, line in enumerate(lines):
        if not line.startswith("band="):
            continue
        d = fields[line[5:]]
        fill = float(d.attrs["_FillValue"][()])
        v = d[top:top + height, left:left + width].astype(np.float64)
        if d.dtype.kind == "u":
            v = np.where(v == fill, v, v * float(d.attrs["ScaleFactor"][()]) + float(d.attrs["Offset"][()]))
        v = v.astype(np.float32).astype(np.float64)
        got = np.array([[float(x) for x in l.split(", ") if x] for l in lines[i + 1:i + 1 + height]])
        if got.shape != v.shape or not np.allclose(got, v, rtol=0, atol=5e-6):
            problems.append(line + " grid")
        if lines[i + 1 + height] != "Min   Max Avg SD":
            problems.append(line + " statistics title")
        mn, rest = lines[i + 2 + height].split(", ")
        stats = [float(mn)] + [float(x) for x in rest.split(" ")]
        valid = v[v != fill]
        want = [valid.min(), valid.max(), valid.mean(), valid.std(ddof=1) if valid.size > 1 else 0.0]
        if not np.allclose(stats, want, rtol=1e-5, atol=2e-6):
            problems.append("%s statistics %s != %s" % (line, stats, want))
open(out, "w").write("\n".join(problems))
