"""Positions of grid pixels with pyproj, for the area compositor's tests.
The system grid: orthographic about 36 N 128.2 E, sphere 6370997 m, 500 m
pixels, 5567 x 5685, upper-left corner -1391750 m, 1421250 m, as the
data-set library documents it.

  grid_oracle.py lonlat OUT COLUMN,ROW ...
      one line "lon lat" for the centre of each pixel.
  grid_oracle.py gshhs OUT COLUMN,ROW ...
      a shoreline file in the GSHHS 2.x native binary form holding one land
      polygon through the centres of those pixels, in order."""
import struct
import sys

from pyproj import Transformer

t = Transformer.from_crs("+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997", "+proj=lonlat +R=6370997", always_xy=True)
mode, out = sys.argv[1], sys.argv[2]
points = []
for p in sys.argv[3:]:
    x, y = (int(v) for v in p.split(","))
    points.append(t.transform(-1391750 + 500 * (x + 0.5), 1421250 - 500 * (y + 0.5)))
if mode == "lonlat":
    with open(out, "w") as f:
        for lon, lat in points:
            f.write(f"{lon:.9f} {lat:.9f}\n")
else:
    lons, lats = [p[0] for p in points], [p[1] for p in points]
    # id, count, level 1 with version 12, extent, areas, container, ancestor
    head = struct.pack(">11i", 0, len(points), 1 | (12 << 8), round(min(lons) * 1e6), round(max(lons) * 1e6),
                       round(min(lats) * 1e6), round(max(lats) * 1e6), 1000, 1000, -1, -1)
    body = b"".join(struct.pack(">2i", round(lon * 1e6), round(lat * 1e6)) for lon, lat in points)
    with open(out, "wb") as f:
        f.write(head + body)
