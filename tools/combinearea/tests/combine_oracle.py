"""The area composite computed with NumPy from the input files, read with
h5py, to check the area compositor's output against.

  combine_oracle.py REPORT MODE RESULT IDS INPUT...
      MODE 0 average, 1 minimum, 2 maximum; IDS the product ids the result
      must hold, comma-separated. The result's window must be the union of
      the inputs' windows in the system grid (StartX, StartY, XDim, YDim),
      and each product, pixel by pixel, the composite of the inputs placed
      by their windows: each input's _FillValue skipped, pixels without a
      sample the result's _FillValue. Exits 1 and writes the differences to
      REPORT when the result differs.
"""
import sys

import h5py
import numpy as np

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"
ATTRIBUTES = "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES"


def window(h5):
    a = h5[ATTRIBUTES].attrs
    return tuple(int(np.asarray(a[k]).ravel()[0]) for k in ("StartX", "StartY", "XDim", "YDim"))


def products(h5):
    return {int(d.attrs["ProductId"]): d for d in h5[FIELDS].values()}


def composite(inputs, product, x0, y0, width, height, mode, fill, dtype):
    count = np.zeros((height, width), np.int64)
    total = np.zeros((height, width), np.float64)
    best = np.zeros((height, width), np.float64)
    for (sx, sy, w, h), data in inputs:
        image = data[product][()].astype(np.float64)
        valid = data[product][()] != data[product].attrs["_FillValue"].item()
        rows, cols = slice(sy - y0, sy - y0 + h), slice(sx - x0, sx - x0 + w)
        first = count[rows, cols] == 0
        total[rows, cols] += np.where(valid, image, 0)
        if mode == 1:
            better = first | (image < best[rows, cols])
        else:
            better = first | (image > best[rows, cols])
        best[rows, cols] = np.where(valid & better, image, best[rows, cols])
        count[rows, cols] += valid
    if mode == 0:
        if np.issubdtype(dtype, np.floating):
            value = total / np.maximum(count, 1)
        else:
            value = total // np.maximum(count, 1)
    else:
        value = best
    return np.where(count > 0, value, fill).astype(dtype)


def main(report, mode, result, ids, paths):
    problems = []
    files = [h5py.File(p, "r") for p in paths]
    inputs = [(window(f), products(f)) for f in files]
    x0 = min(w[0] for w, _ in inputs)
    y0 = min(w[1] for w, _ in inputs)
    x1 = max(w[0] + w[2] - 1 for w, _ in inputs)
    y1 = max(w[1] + w[3] - 1 for w, _ in inputs)
    want_window = (x0, y0, x1 - x0 + 1, y1 - y0 + 1)
    with h5py.File(result, "r") as out:
        got_window = window(out)
        if got_window != want_window:
            problems.append(f"window {got_window} is not {want_window}")
        got = products(out)
        if sorted(got) != sorted(ids):
            problems.append(f"products {sorted(got)} are not {sorted(ids)}")
        for product in ids:
            if product not in got:
                continue
            data = got[product][()]
            want = composite(inputs, product, x0, y0, want_window[2], want_window[3], mode,
                             got[product].attrs["_FillValue"].item(), data.dtype)
            if data.shape != want.shape:
                problems.append(f"product {product}: shape {data.shape} is not {want.shape}")
                continue
            if np.issubdtype(data.dtype, np.floating):
                same = np.isclose(data, want, rtol=2e-6, atol=0)
            else:
                same = data == want
            bad = np.argwhere(~same)
            problems += [f"product {product} (row {r}, column {c}): {data[r, c]!r} is not {want[r, c]!r}"
                         for r, c in bad[:10]]
    with open(report, "w") as f:
        f.write("".join(p + "\n" for p in problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), sys.argv[3], [int(i) for i in sys.argv[4].split(",")],
                  sys.argv[5:]))
