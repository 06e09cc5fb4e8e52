"""Contour levels generated over a range: the interval (max - min) / (n - 1)
(max itself for one level) and the levels as float32 running sums from min.
usage: contour_oracle.py out min max n; out gets one "%.9g" level a line,
lowest first."""
import sys

import numpy as np

out, lo, hi, n = sys.argv[1], np.float32(sys.argv[2]), np.float32(sys.argv[3]), int(sys.argv[4])
step = hi if n == 1 else np.float32(hi - lo) / np.float32(n - 1)
levels = np.cumsum(np.concatenate(([lo], np.full(n - 1, step, np.float32))), dtype=np.float32)
with open(out, "w") as o:
    o.write("".join("%.9g\n" % v for v in levels))
