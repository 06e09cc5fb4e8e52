# Prints what h5py reads of a product file in OpenedFileInfo's lines:
# images in product order with their size and fill value, the scene times
# and the scene centre.
import sys
import h5py
import numpy as np


def text(v):
    if isinstance(v, np.ndarray):
        v = v[()] if v.shape == () else v[0]
    return (v.decode() if isinstance(v, bytes) else str(v)).strip("\x00")


out = open(sys.argv[1], "w")
with h5py.File(sys.argv[2], "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    names = sorted(fields.keys(), key=lambda n: int(fields[n].attrs["ProductId"][()]))
    out.write("count %d\n" % len(names))
    for n in names:
        d = fields[n]
        out.write("image %s|%d|%d|%g\n" % (n, d.shape[1], d.shape[0], float(d.attrs["_FillValue"][()])))
    a = f["/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES"].attrs
    for key in ("ScanStartTime", "ScanCenterTime", "ScanEndTime"):
        out.write("%s %s\n" % (key, text(a[key])))
    lat, lon = a["SceneCentreLatLon"]
    out.write("centre %.6f %.6f\n" % (lon, lat))
