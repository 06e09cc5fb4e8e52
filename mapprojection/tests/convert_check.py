# Checks a converted file against PROJ: the longitude and latitude GCTP
# gives the output cells (written by the test) against pyproj's inverse of
# a grid built here from the same parameters, and every output value
# against a NumPy nearest lookup of the source through pyproj.
# Arguments: report, source, output, cells (float64 lon, lat pairs),
# projection, reference lon, reference lat, parallel 1, parallel 2.
import math
import sys

import h5py
import numpy as np
from pyproj import Transformer

report, source, output, cells, projection = sys.argv[1:6]
ref_lon, ref_lat, p1, p2 = (float(a) for a in sys.argv[6:10])
F = "/HDFEOS/GRIDS/Image Data/Data Fields/"
PIXEL = 500.0
SOURCE = "+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997"
zone = int(math.floor((ref_lon + 180) / 6)) % 60 + 1
TARGETS = {
    "Lambert": "+proj=lcc +lat_1=%r +lat_2=%r +lat_0=%r +lon_0=%r +ellps=WGS84" % (p1, p2, ref_lat, ref_lon),
    "UTM": "+proj=utm +zone=%d %s+ellps=WGS84" % (zone, "+south " if ref_lat < 0 else ""),
    "Mercator": "+proj=merc +lon_0=%r +lat_ts=%r +ellps=WGS84" % (ref_lon, ref_lat),
    "Orthographic": "+proj=ortho +lat_0=%r +lon_0=%r +R=6370997" % (ref_lat, ref_lon),
}
target = TARGETS[projection]
out = []

with h5py.File(source, "r") as f:
    attrs = f["/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES"].attrs
    start_x, start_y = int(np.ravel(attrs["StartX"])[0]), int(np.ravel(attrs["StartY"])[0])
    chl = f[F + "CHL Image Pixel Values"][...]
    mask = f[F + "Mask Image Pixel Values"][...]
with h5py.File(output, "r") as f:
    got_chl = f[F + "CHL Image Pixel Values"][...]
    got_mask = f[F + "Mask Image Pixel Values"][...]
h, w = chl.shape

# The output grid: the source's size and pixel, centred on the reference point.
to_target = Transformer.from_crs("+proj=longlat +ellps=WGS84", target, always_xy=True)
x0, y0 = to_target.transform(ref_lon, ref_lat)
cols, rows = np.meshgrid(np.arange(w), np.arange(h))
x = x0 - w * PIXEL / 2 + (cols + 0.5) * PIXEL
y = y0 + h * PIXEL / 2 - (rows + 0.5) * PIXEL

lon, lat = Transformer.from_crs(target, "+proj=longlat +ellps=WGS84", always_xy=True).transform(x, y)
ll = np.fromfile(cells, dtype="<f8").reshape(h, w, 2)
worst = max(np.nanmax(np.abs(ll[..., 0] - lon)), np.nanmax(np.abs(ll[..., 1] - lat)))
if not worst < 1e-6:
    out.append("%s: cell positions differ from PROJ by %g degree" % (projection, worst))

# Nearest source pixel of every cell centre, through the source projection.
sx, sy = Transformer.from_crs(target, SOURCE, always_xy=True).transform(x, y)
col = (sx - (-2783.5 * PIXEL + start_x * PIXEL)) / PIXEL
row = ((2842.5 * PIXEL - start_y * PIXEL) - sy) / PIXEL
inside = np.isfinite(col) & np.isfinite(row) & (col >= 0) & (col < w) & (row >= 0) & (row < h)
# GCTP and PROJ place points a few centimetres apart: cells whose centre
# lies within 10 cm (2e-4 pixel) of a source pixel's edge have no one
# nearest pixel between them.
clear = (np.abs(col - np.round(col)) > 2e-4) & (np.abs(row - np.round(row)) > 2e-4)
if clear.sum() < 0.99 * clear.size:
    out.append("%s: %d cells on pixel edges" % (projection, clear.size - clear.sum()))
c = np.clip(np.floor(np.nan_to_num(col)).astype(int), 0, w - 1)
r = np.clip(np.floor(np.nan_to_num(row)).astype(int), 0, h - 1)
for name, got, src, fill in (("CHL", got_chl, chl, np.float32(-999)), ("Mask", got_mask, mask, np.uint8(255))):
    want = np.where(inside, src[r, c], fill)
    bad = (got != want) & clear
    if bad.any():
        out.append("%s %s: %d of %d cells differ from the nearest lookup, at %s" % (
            projection, name, bad.sum(), bad.size, list(zip(col[bad].round(6), row[bad].round(6)))))
if inside.sum() < 0.5 * inside.size:
    out.append("%s: only %d of %d cells over the source" % (projection, inside.sum(), inside.size))

with open(report, "w") as f:
    f.write("\n".join(out))
