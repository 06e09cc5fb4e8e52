"""The picture and overview the image loader should draw, from the product
file as h5py reads it: the band's values (non-finite values other than the
fill taken as 0), their range over the finite values other than the fill,
then the colour-table rule (log10 on log tables, not finite -> 0, fill
colour, entry 0 for an empty range or at or below min, 255 at or above
max, else trunc(255 (v - min) / (max - min)); a composite's value is its
packed colour), and the overview: 200 wide, height h // max(1, pw // 200)
(at least 1), pixel (j, i) from picture pixel
(trunc(j * (w / 200) + 0.5), trunc(i * (h / th) + 0.5)) in float32.
usage: image_oracle.py picture overview file.he5 product_id palette.u32 fill fillcolour log auto tmin tmax composite
picture and overview get blue, green, red bytes, rows from the top."""
import sys

import h5py
import numpy as np

picture, overview, path, pid, palette = sys.argv[1:6]
fill = np.float32(sys.argv[6])
fill_colour = int(sys.argv[7])
log, auto = sys.argv[8] == "1", sys.argv[9] == "1"
tmin, tmax = np.float32(sys.argv[10]), np.float32(sys.argv[11])
composite = sys.argv[12] == "1"

with h5py.File(path, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    name = next(n for n in fields if int(fields[n].attrs["ProductId"][()]) == int(pid))
    v = fields[name][()].astype(np.float32)
h, w = v.shape
finite = np.isfinite(v)
valid = finite & (v != fill)
v = np.where(finite | (v == fill), v, np.float32(0))
lo, hi = v[valid].min(), v[valid].max()

pal = np.fromfile(palette, np.uint32)


def log10or0(x):
    with np.errstate(all="ignore"):
        r = np.log10(np.float64(x))
    return np.float32(np.where(np.isfinite(r), r, 0.0))


if composite:
    colour = v.astype(np.int64).astype(np.uint32)
else:
    if auto:
        tmin, tmax = (log10or0(lo), log10or0(hi)) if log else (lo, hi)
    tmax = max(tmax, tmin)
    if log:
        v = np.where(v != fill, log10or0(v), v)
    v = np.where(np.isfinite(v), v, np.float32(0)).astype(np.float32)
    with np.errstate(all="ignore"):
        pos = 255.0 / (np.float64(tmax) - np.float64(tmin)) * (np.float64(v) - np.float64(tmin))
    idx = np.clip(np.where(pos > 0, np.floor(pos), 0), 0, 255).astype(np.int64)
    idx = np.where((tmax == tmin) | (v <= tmin), 0, np.where(v >= tmax, 255, idx))
    colour = np.where(v == fill, np.uint32(fill_colour), pal[idx])
bgr = np.stack([(colour >> 16) & 255, (colour >> 8) & 255, colour & 255], axis=-1).astype(np.uint8)
bgr.tofile(picture)

pw = (w + 3) // 4 * 4
th = max(1, h // max(1, pw // 200))
cols = np.trunc(np.arange(200, dtype=np.float32) * (np.float32(w) / np.float32(200)) + np.float32(0.5)).astype(int)
rows = np.trunc(np.arange(th, dtype=np.float32) * (np.float32(h) / np.float32(th)) + np.float32(0.5)).astype(int)
# Past the picture (images under 100 wide) the overview would sample the
# bitmap's padding: no overview is written then.
if cols.max() < w:
    bgr[rows][:, cols].tofile(overview)
