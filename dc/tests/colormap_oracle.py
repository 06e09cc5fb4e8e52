"""The colour of every pixel of a band, computed with numpy from the
loader's rule: log10 on log tables (not finite -> 0, the fill value kept),
NaN/inf -> 0, fill colour, entry 0 for an empty range or at or below min, 255 at or above max,
else trunc(255 (v - min) / (max - min)).
usage: colormap_oracle.py out band.f32 palette.u32 width height min max fill fillcolour log
out gets width*height*3 bytes, blue, green, red, rows top-down."""
import sys

import numpy as np

out, band, palette = sys.argv[1:4]
w, h = int(sys.argv[4]), int(sys.argv[5])
lo, hi, fill = (np.float32(v) for v in sys.argv[6:9])
fill_colour, log = int(sys.argv[9]), sys.argv[10] == "1"

v = np.fromfile(band, np.float32).reshape(h, w)
pal = np.fromfile(palette, np.uint32)
with np.errstate(all="ignore"):
    if log:
        def log10or0(x):
            r = np.log10(np.float64(x))
            return np.float32(np.where(np.isfinite(r), r, 0.0))
        lo, hi = log10or0(lo), log10or0(hi)
        v = np.where(v != fill, log10or0(v), v)
    v = np.where(np.isfinite(v), v, np.float32(0)).astype(np.float32)
    pos = 255.0 / (np.float64(hi) - np.float64(lo)) * (np.float64(v) - np.float64(lo))
idx = np.clip(np.where(pos > 0, np.floor(pos), 0), 0, 255).astype(np.int64)
idx = np.where((hi == lo) | (v <= lo), 0, np.where(v >= hi, 255, idx))
colour = pal[idx]
colour = np.where(v == fill, np.uint32(fill_colour), colour)
bgr = np.stack([(colour >> 16) & 255, (colour >> 8) & 255, colour & 255], axis=-1).astype(np.uint8)
bgr.tofile(out)
