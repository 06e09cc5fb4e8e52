"""Writes a small product file with h5py and writes the band mask the
batch runner must give it for a code list, worked out from the file as
h5py reads it (the data set lists its images by product id, whatever
order the fields have in the file).

    make_band_fixture.py <out.he5> <sub-type> <ids,...|none> <codes,...|none> <mask.txt>
"""
import sys

import h5py
import numpy as np

out, sub_type, ids, codes, result = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
ids = [int(i) for i in ids.split(",")] if ids != "none" else []
codes = {int(c) for c in codes.split(",")} if codes != "none" else set()

width, height = 4, 3
with h5py.File(out, "w") as f:
    fields = f.create_group("HDFEOS/GRIDS/Image Data/Data Fields")
    for pid in ids:
        # Names whose order differs from the id order, so a reader that
        # took the file's order would be caught.
        name = "F%02d Image Pixel Values" % ((pid * 17) % 97)
        d = fields.create_dataset(name, data=np.full((height, width), pid, np.float32))
        d.attrs["ProductId"] = np.int32(pid)
        d.attrs["DataType"] = np.int32(10)
        d.attrs["_FillValue"] = np.float32(-999)
        d.attrs["ScaleFactor"] = np.float32(1)
        d.attrs["Offset"] = np.float32(0)
    a = f.create_group("HDFEOS/ADDITIONAL/FILE_ATTRIBUTES")
    a.attrs["FileFormat"] = np.bytes_("TALV product file 1")
    a.attrs["DataSetType"] = np.int32(1 if sub_type == 1 else 2)
    a.attrs["DataSetTypeSub"] = np.int32(sub_type)
    a.attrs["AreaIndex"] = np.int32(0)
    for key, value in (("StartX", 0), ("StartY", 0), ("XDim", width), ("YDim", height)):
        a.attrs[key] = np.int32(value)

with h5py.File(out, "r") as f:
    order = sorted(int(d.attrs["ProductId"]) for d in f["HDFEOS/GRIDS/Image Data/Data Fields"].values())
mask = 0
for i, pid in enumerate(order):
    if ((sub_type << 16) | (pid & 0xFFFF)) in codes and i < 32:
        mask |= 1 << i
with open(result, "w") as r:
    r.write(str(mask if mask else -999))
