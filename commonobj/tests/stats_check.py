# Statistics of one image as the image item defines them, by NumPy:
# minimum and maximum of the finite values that are not the fill value; mean
# and sample standard deviation of every value but the fill, with NaN and
# infinities counted as 0. Stored counts are scaled when the 4th argument is 1.
import sys
import h5py
import numpy as np

out, path, name, scaled = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
with h5py.File(path, "r") as f:
    d = f["/HDFEOS/GRIDS/Image Data/Data Fields/" + name]
    fill = float(d.attrs["_FillValue"][()])
    v = d[()].astype(np.float64).ravel()
    if scaled:
        keep = v == fill
        v = np.where(keep, v, v * float(d.attrs["ScaleFactor"][()]) + float(d.attrs["Offset"][()]))
    v = v.astype(np.float32).astype(np.float64)
valid = v != fill
finite = valid & np.isfinite(v)
counted = np.where(np.isfinite(v), v, 0.0)[valid]
with open(out, "w") as o:
    o.write("%.9g %.9g %.9g %.9g\n" % (v[finite].min(), v[finite].max(), counted.mean(), counted.std(ddof=1)))
