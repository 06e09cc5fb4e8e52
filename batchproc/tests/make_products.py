"""Writes small product files with h5py: each entry "<path>|<sub-type>|<scan
time UTC YYYY-MM-DDTHH:MM:SS>|<images>" gives one file with that many
images (product ids 1..n) and the scan time as its start, centre and end;
a scan time "<start>/<centre>/<end>" gives the three times of a scan.

    make_products.py <entry> ...
"""
import sys

import h5py
import numpy as np

for entry in sys.argv[1:]:
    path, sub_type, scan, images = entry.split("|")
    sub_type, images = int(sub_type), int(images)
    with h5py.File(path, "w") as f:
        fields = f.create_group("HDFEOS/GRIDS/Image Data/Data Fields")
        for pid in range(1, images + 1):
            d = fields.create_dataset("F%02d Image Pixel Values" % pid, data=np.full((3, 4), pid, np.float32))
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
        for key, value in (("StartX", 0), ("StartY", 0), ("XDim", 4), ("YDim", 3)):
            a.attrs[key] = np.int32(value)
        times = scan.split("/") if "/" in scan else [scan] * 3
        for key, time in zip(("ScanStartTime", "ScanCenterTime", "ScanEndTime"), times):
            a.attrs[key] = np.bytes_(time)
