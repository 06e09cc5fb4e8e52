"""Longitude and latitude of grid pixels with pyproj, for the area
compositor's positions.

  grid_oracle.py OUT COLUMN,ROW ...
      one line "lon lat" for the centre of each pixel of the system grid
      (orthographic about 36 N 128.2 E, sphere 6370997 m, 500 m pixels,
      5567 x 5685, upper-left corner -1391750 m, 1421250 m) as the data-set
      library documents it."""
import sys

from pyproj import Transformer

t = Transformer.from_crs("+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997", "+proj=lonlat +R=6370997", always_xy=True)
with open(sys.argv[1], "w") as f:
    for p in sys.argv[2:]:
        x, y = (int(v) for v in p.split(","))
        lon, lat = t.transform(-1391750 + 500 * (x + 0.5), 1421250 - 500 * (y + 0.5))
        f.write(f"{lon:.9f} {lat:.9f}\n")
