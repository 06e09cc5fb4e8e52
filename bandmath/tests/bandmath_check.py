# Evaluates band-math expressions with NumPy over the source file's CHL (A)
# and TSS (B) bands, no data as NaN with the evaluator's domain rules, and
# compares each output file's result and mask.
# Arguments: report, source, then pairs of output file and NumPy expression.
import sys

import h5py
import numpy as np

F = "/HDFEOS/GRIDS/Image Data/Data Fields/"
N = np.float32(-999.0)


def band(f, name):
    v = f[F + name][...].astype(np.float64)
    v[v == N] = np.nan
    return v


def D(a, b):
    return np.where(b == 0, np.nan, a / np.where(b == 0, 1, b))


def SQRT(x):
    return np.where(x < 0, np.nan, np.sqrt(np.abs(x)))


def LN(x):
    return np.where(x <= 0, np.nan, np.log(np.where(x <= 0, 1, x)))


def ABS(x):
    return np.abs(x)


def SIN(x):
    return np.sin(x)


report = []
with h5py.File(sys.argv[2], "r") as src, np.errstate(all="ignore"):
    A = band(src, "CHL Image Pixel Values")
    B = band(src, "TSS Image Pixel Values")
    for path, expr in zip(sys.argv[3::2], sys.argv[4::2]):
        want = eval(expr).astype(np.float32)
        want_nd = ~np.isfinite(want)
        with h5py.File(path, "r") as out:
            got = out[F + "Bandmath Image Pixel Values"][...]
            mask = out[F + "Mask Image Pixel Values"][...]
        got_nd = got == N
        if not (want_nd == got_nd).all():
            report.append("%s: no data at %d places, expected %d" % (expr, got_nd.sum(), want_nd.sum()))
        elif not np.allclose(got[~got_nd], want[~want_nd], rtol=1e-5, atol=1e-5):
            report.append("%s: values differ by up to %g" % (expr, np.max(np.abs(got[~got_nd] - want[~want_nd]))))
        if not (mask == got_nd.astype(np.uint8)).all():
            report.append("%s: mask differs" % expr)
with open(sys.argv[1], "w") as f:
    f.write("\n".join(report))
