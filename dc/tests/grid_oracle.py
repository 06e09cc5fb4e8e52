"""Graticule tables on the system grid with pyproj: the buffer pixel of
every (latitude, longitude) node, orthographic about 36 N 128.2 E on a
sphere of 6370997 m, 500 m pixels, grid centre at the sub-satellite point.
usage: grid_oracle.py out cols rows lon0 dlon lat0 dlat width height
out gets one line a node, column-major order of the caller: "x y"."""
import sys

from pyproj import Transformer

out = sys.argv[1]
cols, rows = int(sys.argv[2]), int(sys.argv[3])
lon0, dlon, lat0, dlat = (float(v) for v in sys.argv[4:8])
w, h = int(sys.argv[8]), int(sys.argv[9])
t = Transformer.from_crs("+proj=lonlat +R=6370997", "+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997", always_xy=True)
with open(out, "w") as f:
    for j in range(rows):
        for i in range(cols):
            x, y = t.transform(lon0 + i * dlon, lat0 - j * dlat)
            f.write(f"{int(round(w / 2 + x / 500.0))} {int(round(h / 2 - y / 500.0))}\n")
