# Checks a file written by one of TALV's conversions against the product,
# read here with h5py (stored counts scaled as the file says):
#   <out> text   <file> <product> <bands> <separator>: "x<sep>y<sep>values" per pixel, a title line first
#   <out> binary <file> <product> <bands>: band-sequential little-endian float32
#   <out> envi   <file> <product> <bands>: read with GDAL, band names and no-data value too
#   <out> image  <file> <product> <band>: 8-bit grey, 1..255 stretched over the valid range, fill 0
# <bands> is a comma list of image indexes, "-1" for all. Writes the
# problems found (none: empty) into <out>.
import sys
import h5py
import numpy as np

out, mode, path, product, band_list = sys.argv[1:6]
problems = []

with h5py.File(product, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    names = sorted(fields.keys(), key=lambda n: int(n.split()[1]))
    indexes = list(range(len(names))) if band_list == "-1" else [int(b) for b in band_list.split(",")]
    bands, fills = [], []
    for i in indexes:
        d = fields[names[i]]
        fill = float(d.attrs["_FillValue"][()])
        v = d[()].astype(np.float64)
        if d.dtype.kind == "u":
            v = np.where(v == fill, v, v * float(d.attrs["ScaleFactor"][()]) + float(d.attrs["Offset"][()]))
        bands.append(v.astype(np.float32))
        fills.append(fill)
want = np.stack(bands)
h, w = want.shape[1:]

def close(got, what):
    if got.shape != want.shape or not np.allclose(got, want, rtol=1e-6, atol=0):
        problems.append(what)

if mode == "text":
    sep = sys.argv[6]
    lines = open(path).read().split("\n")
    if lines[0] != sep.join(["x", "y"] + [names[i] for i in indexes]):
        problems.append("title line " + lines[0])
    rows = [l.split(sep) for l in lines[1:] if l]
    xy = np.array([[int(r[0]), int(r[1])] for r in rows])
    if len(rows) != w * h or not (xy[:, 0] == np.tile(np.arange(w), h)).all() or not (xy[:, 1] == np.repeat(np.arange(h), w)).all():
        problems.append("pixel order")
    got = np.array([[float(x) for x in r[2:]] for r in rows], dtype=np.float64).T.reshape(len(indexes), h, w)
    close(got, "text values")
elif mode == "binary":
    close(np.fromfile(path, dtype="<f4").reshape(-1, h, w), "binary values")
elif mode == "envi":
    from osgeo import gdal
    ds = gdal.Open(path)
    got = np.stack([ds.GetRasterBand(k + 1).ReadAsArray() for k in range(ds.RasterCount)])
    close(got, "envi values")
    described = [ds.GetRasterBand(k + 1).GetDescription() for k in range(ds.RasterCount)]
    if described != [names[i] for i in indexes]:
        problems.append("envi band names %s" % described)
    if ds.GetRasterBand(1).GetNoDataValue() != fills[0]:
        problems.append("envi no-data value")
elif mode == "image":
    from PIL import Image
    got = np.asarray(Image.open(path)).astype(np.int32)
    v, fill = want[0].astype(np.float64), fills[0]
    valid = (v != fill) & np.isfinite(v)
    lo, hi = v[valid].min(), v[valid].max()
    expect = np.where(valid, 1 + np.round(254 * (v - lo) / (hi - lo)), 0)
    if got.shape != (h, w) or np.abs(got - expect).max() > 1 or ((got == 0) != ~valid).any():
        problems.append("image grey levels")
else:
    sys.exit("unknown kind " + mode)
open(out, "w").write("\n".join(problems))
