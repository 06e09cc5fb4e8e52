# Writes a synthetic MI file with h5py: the projection as root attributes
# and group "Product" with two channels of different sizes over the whole
# disk, each pixel's value its own index (fill on every 37th pixel).
#   make_mi.py OUT normal
#   make_mi.py OUT hostile   (a channel claiming 100000 x 100000, no data)
#   make_mi.py OUT stalling  (normal, its heap's first object of length zero)
import sys

import h5py
import numpy as np

out, kind = sys.argv[1], sys.argv[2]
# Full disk at 40 km and 80 km steps: CFAC per 2^16 degrees.
CHANNELS = [("IR1", 550, 2046625, -999), ("VIS", 275, 1023312, -1)]
with h5py.File(out, "w") as f:
    f.attrs["Column_Scaling_Factor"] = np.int32(CHANNELS[0][2])
    f.attrs["Line_Scaling_Factor"] = np.int32(-CHANNELS[0][2])
    f.attrs["Column_Offset"] = np.int32(CHANNELS[0][1] // 2)
    f.attrs["Line_Offset"] = np.int32(CHANNELS[0][1] // 2)
    f.attrs["Sub_Satellite_Longitude"] = np.float32(128.2)
    g = f.create_group("Product")
    if kind == "hostile":
        d = g.create_dataset("IR1", shape=(100000, 100000), dtype="f4", chunks=(100, 100))
        d.attrs["Attribute"] = "1.0|-999|7"
        sys.exit(0)
    for name, size, _, fill in CHANNELS:
        values = np.arange(size * size, dtype=np.float32).reshape(size, size)
        values.flat[::37] = fill
        d = g.create_dataset(name, data=values.astype(np.int32 if name == "VIS" else np.float32))
        text = "1.0|%d|7" % fill
        # One text of each kind HDF5 stores: variable and fixed length.
        d.attrs["Attribute"] = np.bytes_(text) if name == "VIS" else text

if kind == "stalling":
    # A free block of length zero first in every heap collection: libhdf5's
    # walk over the collection stays on it.
    data = bytearray(open(out, "rb").read())
    at = data.find(b"GCOL")
    while at >= 0:
        first = at + 16
        data[first:first + 2] = bytes(2)
        data[first + 8:first + 16] = bytes(8)
        at = data.find(b"GCOL", at + 1)
    open(out, "wb").write(data)
