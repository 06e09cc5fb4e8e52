# Independent check of a converted MI file (pyproj + NumPy + h5py).
#   mi_check.py REPORT MI GRID ORIGINAL MASKX MASKY MASKW MASKH
# For sampled cells of the system grid: the cell centre's longitude and
# latitude by PROJ's orthographic projection, the MI pixel by PROJ's
# geostationary projection and the normalised scaling, the value there
# (or fill, or fill on the mask's cloud and land cells). The unprojected
# copy must hold every channel as it was. Prints "ok" or the mismatches.
import sys

import h5py
import numpy as np
from pyproj import Transformer

report, mi_path, grid_path, orig_path = sys.argv[1:5]
mx, my, mw, mh = map(int, sys.argv[5:9])
COLS, ROWS, PIX = 5567, 5685, 500.0
ULX, ULY = -COLS * PIX / 2, ROWS * PIX / 2
H = 42164000.0
A = float(np.float32(6378.169)) * 1000
B = float(np.float32(6356.584)) * 1000
errors = []

def mask_bits(x, y):
    return ((x // 7 + y // 5) % 4)

with h5py.File(mi_path, "r") as mi, h5py.File(grid_path, "r") as grid, h5py.File(orig_path, "r") as orig:
    cfac0 = int(mi.attrs["Column_Scaling_Factor"])
    lfac0 = abs(int(mi.attrs["Line_Scaling_Factor"]))
    coff, loff = int(mi.attrs["Column_Offset"]), int(mi.attrs["Line_Offset"])
    lon0 = float(mi.attrs["Sub_Satellite_Longitude"])
    to_ll = Transformer.from_crs("+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997", "+proj=lonlat +R=6370997",
                                 always_xy=True)
    to_geos = Transformer.from_crs("+proj=lonlat +a=%r +b=%r" % (A, B),
                                   "+proj=geos +h=%r +a=%r +b=%r +lon_0=%r +sweep=y" % (H - A, A, B, lon0),
                                   always_xy=True)
    rng = np.random.default_rng(7)
    xs = np.concatenate([rng.integers(0, COLS, 3000), rng.integers(mx, mx + mw, 1000)])
    ys = np.concatenate([rng.integers(0, ROWS, 3000), rng.integers(my, my + mh, 1000)])
    lon, lat = to_ll.transform(ULX + (xs + 0.5) * PIX, ULY - (ys + 0.5) * PIX)
    gx, gy = to_geos.transform(lon, lat)
    fields = grid["HDFEOS/GRIDS/Image Data/Data Fields"]
    checked = 0
    for name in mi["Product"]:
        src = mi["Product"][name][...].astype(np.float32)
        text = mi["Product"][name].attrs["Attribute"]
        fill = int((text.decode() if isinstance(text, bytes) else text).split("|")[1])
        # Factors scale with the channel's sampling: the file's factors are
        # the first channel's; this channel spans the same disk.
        scale = src.shape[1] / mi["Product"][list(mi["Product"])[0]].shape[1]
        cfac, lfac = cfac0 * scale, lfac0 * scale
        out = fields[name][...]
        copy = orig["HDFEOS/GRIDS/Image Data/Data Fields"][name][...]
        if copy.shape != src.shape or not np.array_equal(copy, src):
            errors.append("%s: the original copy differs from the input" % name)
        for k in range(len(xs)):
            x, y = int(xs[k]), int(ys[k])
            masked = mx <= x < mx + mw and my <= y < my + mh and mask_bits(x - mx, y - my) & 3
            expect = -999.0
            if not masked and np.isfinite(gx[k]) and np.isfinite(gy[k]):
                c = coff * scale + np.degrees(gx[k] / (H - A)) * cfac / 65536.0
                l = loff * scale - np.degrees(gy[k] / (H - A)) * lfac / 65536.0
                if abs(c - np.floor(c) - 0.5) < 1e-3 or abs(l - np.floor(l) - 0.5) < 1e-3:
                    continue  # on a pixel border: either side is right
                ic, il = int(np.floor(c + 0.5)), int(np.floor(l + 0.5))
                if 0 <= ic < src.shape[1] and 0 <= il < src.shape[0]:
                    v = src[il, ic]
                    expect = -999.0 if int(v) == fill else float(v)
            elif not masked:
                continue  # off the earth for PROJ: the code may call it either way at the limb
            checked += 1
            if out[y, x] != expect:
                errors.append("%s (%d, %d): %r, expected %r" % (name, x, y, float(out[y, x]), expect))
    if checked < 4000:
        errors.append("only %d cells checked" % checked)

with open(report, "w") as r:
    r.write("ok\n" if not errors else "\n".join(errors[:20]) + "\n")
