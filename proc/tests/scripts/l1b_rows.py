# Sets rows [first, end) of one band of a level-1B file in place: to the
# band's fill value (a missing radiance), or to a count whose radiance is
# far brighter than any scene (a pixel every test of brightness rejects).
#   l1b_rows.py <level-1B> <product id> <first row> <end row> fill|bright
import sys
import h5py

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"
path, product, first, end, how = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
with h5py.File(path, "r+") as f:
    bands = [d for d in f[FIELDS].values() if int(d.attrs["ProductId"][()]) == product]
    if len(bands) != 1:
        sys.exit(f"{path}: no product {product}")
    d = bands[0]
    d[first:end, :] = d.attrs["_FillValue"][()] if how == "fill" else 100 * d[...].max()
