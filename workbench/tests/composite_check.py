# Checks a three-band composite file against the files of its bands, read
# with h5py:  <out> <composite> <red file> <red id> <green file> <green id>
#             <blue file> <blue id>
# Products 0..2 must hold the bands' values with each band's own fill value;
# product 3 (0x00BBGGRR) must be 0 where any band has no data, and each
# colour level a non-decreasing function of its band's value over the
# others (equal values, equal levels) that reaches 255. Writes the problems
# found (none: empty) into <out>.
import sys
import h5py
import numpy as np

out, composite = sys.argv[1:3]
bands = [(sys.argv[3 + 2 * c], int(sys.argv[4 + 2 * c])) for c in range(3)]
problems = []


def field(f, product):
    for d in f["/HDFEOS/GRIDS/Image Data/Data Fields"].values():
        if int(d.attrs["ProductId"][()]) == product:
            return d
    return None


with h5py.File(composite, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    if len(fields) != 4:
        problems.append(f"{len(fields)} products, not 4")
    got = [field(f, p) for p in range(4)]
    if any(d is None for d in got):
        problems.append("a product id of 0..3 is missing")
    else:
        colour = got[3][()].astype(np.uint32)
        if float(got[3].attrs["_FillValue"][()]) != 0:
            problems.append("product 3 fill is not 0")
        values, fills = [], []
        for c, (path, product) in enumerate(bands):
            with h5py.File(path, "r") as s:
                src = field(s, product)
                want, fill = src[()], float(src.attrs["_FillValue"][()])
            if float(got[c].attrs["_FillValue"][()]) != fill:
                problems.append(f"product {c} fill {got[c].attrs['_FillValue'][()]} is not its band's {fill}")
            if got[c].shape != want.shape or not np.array_equal(got[c][()], want):
                problems.append(f"product {c} differs from its band")
            values.append(want)
            fills.append(fill)
        nodata = np.zeros(colour.shape, bool)
        for v, fill in zip(values, fills):
            nodata |= v == fill
        if np.any(colour[nodata] != 0):
            problems.append("a pixel without data has a colour")
        valid = ~nodata
        for c in range(3):
            level = ((colour >> (8 * c)) & 255)[valid]
            v = values[c][valid]
            order = np.argsort(v, kind="stable")
            vs, ls = v[order], level[order]
            if np.any(np.diff(ls.astype(np.int64)) < 0):
                problems.append(f"band {c}: levels fall where values rise")
            same = np.diff(vs) == 0
            if np.any(np.diff(ls.astype(np.int64))[same] != 0):
                problems.append(f"band {c}: equal values with different levels")
            if ls.size and ls.max() != 255:
                problems.append(f"band {c}: highest level {ls.max()}")
with open(out, "w") as f:
    f.write("\n".join(problems))
