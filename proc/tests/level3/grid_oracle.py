"""Independent answers for the level-3 import tests, from PROJ and NumPy.

bilinear SOURCE COLS ROWS WEST NORTH CELLX CELLY MISSING PIXELS OUT
    SOURCE holds COLS x ROWS float32 cells, north row first, the cell (0, 0)
    having its north-west corner at (WEST, NORTH). For each "column row" of
    the system grid in PIXELS: the pixel centre's longitude and latitude by
    PROJ, then the bilinear interpolation between the centres of the four
    cells around it; -999 when one is MISSING or outside. One value a line.

position merc|geo CLON CLAT COLS ROWS CELL LON LAT OUT
    LON and LAT hold float32 degrees. For each point: its fractional
    column and row in the projected grid of COLS x ROWS cells of CELL
    (metres or degrees) centred on (CLON, CLAT), as "x y" lines.
"""
import sys

import numpy as np
from pyproj import Transformer

SYSTEM = "+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997 +units=m +no_defs"
UPLEFT = (-5567 * 500.0 / 2, 5685 * 500.0 / 2)


def bilinear(args):
    source, cols, rows, west, north, cellx, celly, missing, pixels, out = args
    cols, rows = int(cols), int(rows)
    west, north, cellx, celly, missing = map(float, (west, north, cellx, celly, missing))
    grid = np.fromfile(source, dtype="<f4").reshape(rows, cols).astype(np.float64)
    pix = np.loadtxt(pixels, ndmin=2)
    x = UPLEFT[0] + (pix[:, 0] + 0.5) * 500.0
    y = UPLEFT[1] - (pix[:, 1] + 0.5) * 500.0
    lon, lat = Transformer.from_crs(SYSTEM, "+proj=longlat +R=6370997 +no_defs", always_xy=True).transform(x, y)
    fx = (lon - west) / cellx - 0.5
    fy = (north - lat) / celly - 0.5
    i0 = np.floor(fx).astype(int)
    j0 = np.floor(fy).astype(int)
    wx, wy = fx - i0, fy - j0
    result = []
    for i, j, a, b in zip(i0, j0, wx, wy):
        if i < 0 or j < 0 or i + 1 >= cols or j + 1 >= rows:
            result.append(-999.0)
            continue
        c = grid[j:j + 2, i:i + 2]
        if (c == missing).any():
            result.append(-999.0)
            continue
        upper = c[0, 0] * (1 - a) + c[0, 1] * a
        lower = c[1, 0] * (1 - a) + c[1, 1] * a
        result.append(upper * (1 - b) + lower * b)
    np.savetxt(out, np.array(result), fmt="%.6f")


def position(args):
    kind, clon, clat, cols, rows, cell, lonfile, latfile, out = args
    clon, clat, cell = float(clon), float(clat), float(cell)
    cols, rows = int(cols), int(rows)
    lon = np.fromfile(lonfile, dtype="<f4").astype(np.float64)
    lat = np.fromfile(latfile, dtype="<f4").astype(np.float64)
    if kind == "merc":
        # GCTP's spheroid code 12 is WGS 84; it outranks the radii the
        # reader also puts in the projection parameters.
        merc = Transformer.from_crs("+proj=longlat +ellps=WGS84 +no_defs",
                                    f"+proj=merc +ellps=WGS84 +lon_0={clon} +lat_ts={clat} +units=m +no_defs",
                                    always_xy=True)
        ex, ny = merc.transform(lon, lat)
        cx, cy = merc.transform(clon, clat)
        ex, ny = ex - cx, ny - cy
    else:
        ex, ny = lon - clon, lat - clat
    # The grid's corners sit at whole half counts of cells from the centre.
    halfw, halfh = (cols // 2) * cell, (rows // 2) * cell
    x = (ex + halfw) / (2 * halfw / cols)
    y = (halfh - ny) / (2 * halfh / rows)
    np.savetxt(out, np.column_stack([x, y]), fmt="%.9f")


if __name__ == "__main__":
    {"bilinear": bilinear, "position": position}[sys.argv[1]](sys.argv[2:])
