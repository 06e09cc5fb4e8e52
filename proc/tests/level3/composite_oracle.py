"""Composites computed with NumPy, to check the compositor and the composite
steps against.

  composite_oracle.py raw DTYPE W H N MODE FILL STACK OUT COUNTS
      STACK holds N images of W x H values of DTYPE (uint8, uint32, float32),
      all of them placed at (0, 0); writes the composite to OUT and the
      valid-sample counts (int32) to COUNTS.

  composite_oracle.py files JOB
      JOB lines:
        mode M                      0 average, 1 minimum, 2 maximum
        canvas W H
        fill F                      what pixels without a sample become
        skipfill F                  (optional) the missing-value mark of every
                                    input; otherwise each input's _FillValue
        result PATH ID              the product to check (HDF-EOS5 file)
        dailymask PATH ID           (optional) the daily mask to check
        input PATH ID X Y [MASKID]  an input product placed at column X, row Y
        report PATH                 (optional) where the differences go too
      Exits 1 and prints the differences when the result is not the composite.

Fields are found by their ProductId attribute in the files' grid, read with
h5py. Minimum and maximum leave NaN samples out; an average with a NaN
sample is NaN.
"""
import sys

import numpy as np

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"


def composite(images, fills, masks, places, width, height, mode, fill, dtype):
    """The composite of images placed on a width x height canvas, and the counts."""
    count = np.zeros((height, width), np.int64)
    if mode == 0:
        total = np.zeros((height, width), np.float64 if np.issubdtype(dtype, np.floating) else np.uint64)
    else:
        best = np.zeros((height, width), np.float64)
    for image, skip, mask, (x, y) in zip(images, fills, masks, places):
        h, w = image.shape
        r0, r1 = max(0, -y), min(h, height - y)
        c0, c1 = max(0, -x), min(w, width - x)
        if r0 >= r1 or c0 >= c1:
            continue
        part = image[r0:r1, c0:c1]
        valid = part != skip
        if mask is not None:
            valid &= mask[r0:r1, c0:c1] == 0
        if mode != 0 and np.issubdtype(dtype, np.floating):
            valid &= ~np.isnan(part)
        rows = slice(y + r0, y + r1)
        cols = slice(x + c0, x + c1)
        if mode == 0:
            total[rows, cols] += np.where(valid, part, 0).astype(total.dtype)
        else:
            values = part.astype(np.float64)
            old = best[rows, cols]
            first = count[rows, cols] == 0
            better = values < old if mode == 1 else values > old
            best[rows, cols] = np.where(valid & (first | better), values, old)
        count[rows, cols] += valid
    if mode == 0:
        if np.issubdtype(dtype, np.floating):
            with np.errstate(invalid="ignore", divide="ignore"):
                value = (total / np.maximum(count, 1).astype(total.dtype)).astype(dtype)
        else:
            value = (total // np.maximum(count, 1).astype(np.uint64)).astype(dtype)
    else:
        value = best.astype(dtype)
    return np.where(count > 0, value, np.array(fill, dtype)).astype(dtype), count


def daily_mask(masks):
    daily = None
    for h in masks:
        if daily is None:
            daily = np.full(h.shape, 255, np.uint8)
        daily = np.where((daily == 0) | (h == 0), 0, np.where(daily == 255, h, daily | h)).astype(np.uint8)
    return daily


def field(h5, product_id):
    for dataset in h5[FIELDS].values():
        if int(dataset.attrs["ProductId"]) == product_id:
            return dataset
    raise KeyError(f"no product {product_id} in {h5.filename}")


def differences(name, got, want, floating):
    if got.shape != want.shape:
        return [f"{name}: shape {got.shape} is not {want.shape}"]
    if floating:
        same = (np.isnan(got) & np.isnan(want)) | np.isclose(got, want, rtol=2e-6, atol=0)
    else:
        same = got == want
    bad = np.argwhere(~same)
    return [f"{name} (row {r}, column {c}): {got[r, c]!r} is not {want[r, c]!r}" for r, c in bad[:20]] + (
        [f"{name}: {len(bad)} pixels differ"] if len(bad) else [])


def run_raw(args):
    dtype = np.dtype(args[0])
    width, height, n, mode = int(args[1]), int(args[2]), int(args[3]), int(args[4])
    fill = np.array(float(args[5])).astype(dtype)
    stack = np.fromfile(args[6], dtype).reshape(n, height, width)
    value, count = composite(list(stack), [fill] * n, [None] * n, [(0, 0)] * n, width, height, mode, fill, dtype)
    value.tofile(args[7])
    count.astype(np.int32).tofile(args[8])
    return 0


def run_files(job_path):
    import h5py

    job = {"inputs": []}
    for line in open(job_path):
        words = line.split()
        if not words:
            continue
        key = words[0]
        if key == "input":
            job["inputs"].append(words[1:])
        elif key in ("result", "dailymask", "canvas", "report"):
            job[key] = words[1:]
        else:
            job[key] = words[1]
    width, height = int(job["canvas"][0]), int(job["canvas"][1])
    mode = int(job["mode"])
    images, fills, masks, places = [], [], [], []
    for words in job["inputs"]:
        with h5py.File(words[0], "r") as h5:
            data = field(h5, int(words[1]))
            images.append(data[()])
            fills.append(data.attrs["_FillValue"].item() if "skipfill" not in job else float(job["skipfill"]))
            masks.append(field(h5, int(words[4]))[()] if len(words) > 4 else None)
        places.append((int(words[2]), int(words[3])))
    problems = []
    with h5py.File(job["result"][0], "r") as h5:
        got = field(h5, int(job["result"][1]))[()]
    dtype = got.dtype
    fill = np.array(float(job["fill"])).astype(dtype)
    want, _ = composite(images, [np.array(f).astype(dtype) for f in fills], masks, places, width, height, mode, fill,
                        dtype)
    problems += differences("composite", got, want, np.issubdtype(dtype, np.floating))
    if "dailymask" in job:
        with h5py.File(job["dailymask"][0], "r") as h5:
            got_mask = field(h5, int(job["dailymask"][1]))[()]
        problems += differences("daily mask", got_mask, daily_mask([m for m in masks if m is not None]), False)
    for p in problems:
        print(p)
    if "report" in job:
        with open(job["report"][0], "w") as report:
            report.write("".join(p + "\n" for p in problems))
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1] == "raw":
        sys.exit(run_raw(sys.argv[2:]))
    sys.exit(run_files(sys.argv[2]))
