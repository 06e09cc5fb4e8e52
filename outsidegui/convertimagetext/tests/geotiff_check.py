# Checks a GeoTIFF written from a product file of the system grid:
#   <out> <tif> <product> <start column> <start row>
# gdalinfo (run as a program) must report the grid's projection and the
# window's corners; pyproj turns the corners into longitude and latitude
# on its own from the projection's PROJ definition; the bands read with
# GDAL must equal the product read with h5py. Writes the problems found
# (none: empty) into <out>.
import json
import subprocess
import sys

import h5py
import numpy as np
import pyproj
from osgeo import gdal

out, tif, product, start_x, start_y = sys.argv[1:6]
start_x, start_y = int(start_x), int(start_y)
problems = []

GRID = "+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997 +units=m"
UL_X, UL_Y, PIXEL = -1391750.0, 1421250.0, 500.0

# The product's images by field name: physical values and fill value.
fields = {}
with h5py.File(product, "r") as f:
    for name, d in f["/HDFEOS/GRIDS/Image Data/Data Fields"].items():
        fill = float(d.attrs["_FillValue"][()])
        v = d[()].astype(np.float64)
        if d.dtype.kind == "u":
            v = np.where(v == fill, v, v * float(d.attrs["ScaleFactor"][()]) + float(d.attrs["Offset"][()]))
        fields[name] = (v.astype(np.float32), fill)
h, w = next(iter(fields.values()))[0].shape

info = json.loads(subprocess.run(["gdalinfo", "-json", tif], check=True, capture_output=True, text=True).stdout)
wkt = info["coordinateSystem"]["wkt"]
crs = pyproj.CRS.from_wkt(wkt)
grid = pyproj.CRS.from_proj4(GRID)
params = crs.to_dict()
ellipsoid = crs.ellipsoid
if ellipsoid.semi_major_metre != 6370997 or ellipsoid.semi_minor_metre != 6370997:
    problems.append("earth %s, want the sphere of radius 6370997 m" % ellipsoid)
for key, value in (("proj", "ortho"), ("lat_0", 36), ("lon_0", 128.2)):
    if key not in params or (params[key] != value if isinstance(value, str) else abs(float(params[key]) - value) > 1e-9):
        problems.append("projection %s=%s (want %s) in %s" % (key, params.get(key), value, crs.to_proj4()))

x0 = UL_X + PIXEL * start_x
y0 = UL_Y - PIXEL * start_y
want_corners = {
    "upperLeft": (x0, y0),
    "lowerLeft": (x0, y0 - PIXEL * h),
    "upperRight": (x0 + PIXEL * w, y0),
    "lowerRight": (x0 + PIXEL * w, y0 - PIXEL * h),
}
to_ll_file = pyproj.Transformer.from_crs(crs, crs.geodetic_crs, always_xy=True)
to_ll_grid = pyproj.Transformer.from_crs(grid, grid.geodetic_crs, always_xy=True)
for corner, (x, y) in want_corners.items():
    gx, gy = info["cornerCoordinates"][corner]
    if abs(gx - x) > 1e-6 or abs(gy - y) > 1e-6:
        problems.append("%s corner (%f, %f), want (%f, %f)" % (corner, gx, gy, x, y))
    got_ll = to_ll_file.transform(gx, gy)
    want_ll = to_ll_grid.transform(x, y)
    if max(abs(got_ll[0] - want_ll[0]), abs(got_ll[1] - want_ll[1])) > 1e-9:
        problems.append("%s corner at %s, want %s" % (corner, got_ll, want_ll))

# Every image once, each band equal to the image its description names.
ds = gdal.Open(tif)
described = [ds.GetRasterBand(k + 1).GetDescription() for k in range(ds.RasterCount)]
if sorted(described) != sorted(fields):
    problems.append("band names %s, want %s" % (described, sorted(fields)))
for k, name in enumerate(described):
    if name in fields and not np.array_equal(ds.GetRasterBand(k + 1).ReadAsArray(), fields[name][0]):
        problems.append("values of " + name)
fills = {fill for _, fill in fields.values()}
if len(fills) == 1 and ds.GetRasterBand(1).GetNoDataValue() != fills.pop():
    problems.append("no-data value %s" % ds.GetRasterBand(1).GetNoDataValue())

open(out, "w").write("\n".join(problems))
