#!/usr/bin/env python3
"""Compares an area file with the rectangle of its source, both read with
h5py: divide_check.py OUT SOURCE AREA X Y WIDTH HEIGHT. Prints key=value
lines: the area file's window and area index, the fields of both files and
whether every field equals the source's rectangle, attributes included."""
import sys

import h5py
import numpy

out, source_path, area_path = sys.argv[1:4]
x, y, width, height = (int(v) for v in sys.argv[4:8])
FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"
ATTRS = "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES"


def scalar(group, name):
    return numpy.asarray(group.attrs[name]).ravel()[0]


with h5py.File(source_path, "r") as source, h5py.File(area_path, "r") as area:
    a = area[ATTRS]
    s = source[ATTRS]
    equal = sorted(source[FIELDS]) == sorted(area[FIELDS])
    for name in source[FIELDS]:
        want = source[FIELDS][name][y:y + height, x:x + width]
        got = area[FIELDS][name][...]
        equal = equal and got.dtype == want.dtype and numpy.array_equal(got, want)
        for key, value in source[FIELDS][name].attrs.items():
            equal = equal and numpy.array_equal(numpy.asarray(area[FIELDS][name].attrs[key]), numpy.asarray(value))
    with open(out, "w") as f:
        print("window=%d,%d,%d,%d" % tuple(scalar(a, k) for k in ("StartX", "StartY", "XDim", "YDim")), file=f)
        print("source_window=%d,%d" % (scalar(s, "StartX"), scalar(s, "StartY")), file=f)
        print("area=%d" % scalar(a, "AreaIndex"), file=f)
        print("kind=%d" % scalar(a, "DataSetTypeSub"), file=f)
        print("fields=%d" % len(area[FIELDS]), file=f)
        print("equal=%d" % int(equal), file=f)
