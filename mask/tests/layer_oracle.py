"""The pictures the layer and table drawings should be, with numpy.
Colours (stored 0x00BBGGRR): the fill colour for the fill value; entry 0
for an empty range or at or below min; 255 at or above max; else
trunc(255 (v - min) / (max - min)). Pixels outside the values are black.
  layer: float64 layers x rows x cols; drawn without logarithm over the
    table's stored range; the picture is the rounded width wide, array row
    0 at the bottom unless flipped top-bottom, the left-right flip mirrors
    the rounded width (the padding comes first).
  table: float32 rows x cols, row 0 at the top, over the range of the
    values other than -999, -999 black.
usage: layer_oracle.py picture layer values palette.u32 layers layer rows cols lr tb min max fill fillcolour
       layer_oracle.py picture table values palette.u32 rows cols
picture gets blue, green, red of the rounded width, rows from the top."""
import sys

import numpy as np

out, mode, values, palette = sys.argv[1:5]
pal = np.fromfile(palette, np.uint32)


def colour(v, lo, hi, fill, fill_colour):
    v = v.astype(np.float32)
    with np.errstate(all="ignore"):
        pos = 255.0 / (np.float64(hi) - np.float64(lo)) * (np.float64(v) - np.float64(lo))
    idx = np.clip(np.where(pos > 0, np.floor(pos), 0), 0, 255).astype(np.int64)
    idx = np.where((hi == lo) | (v <= lo), 0, np.where(v >= hi, 255, idx))
    c = np.where(v == fill, np.uint32(fill_colour), pal[idx])
    return np.stack([(c >> 16) & 255, (c >> 8) & 255, c & 255], axis=-1).astype(np.uint8)


if mode == "layer":
    layers, layer, rows, cols, lr, tb = (int(v) for v in sys.argv[5:11])
    lo, hi, fill = (np.float32(v) for v in sys.argv[11:14])
    fill_colour = int(sys.argv[14])
    a = np.fromfile(values, np.float64).reshape(layers, rows, cols)[layer]
    pw = (cols + 3) // 4 * 4
    drawn = colour(a, lo, max(lo, hi), fill, fill_colour)
    picture = np.zeros((rows, pw, 3), dtype=np.uint8)
    picture[:, :cols] = drawn
    if lr:
        picture = picture[:, ::-1]
    if not tb:
        picture = picture[::-1]
else:
    rows, cols = int(sys.argv[5]), int(sys.argv[6])
    a = np.fromfile(values, np.float32).reshape(rows, cols)
    valid = a[a != np.float32(-999)]
    lo, hi = valid.min(), valid.max()
    picture = np.zeros((rows, (cols + 3) // 4 * 4, 3), dtype=np.uint8)
    picture[:, :cols] = colour(a, lo, hi, np.float32(-999), 0)
picture.tofile(out)
