#!/usr/bin/python3
"""Copies a product file so that its 2-D fields under "Data Fields" read
from another file, as no product of the system does.

    name_other_file.py PRODUCT COPY external|link TARGET [PRODUCT COPY ...]

external: each field's raw values are kept in TARGET (bytes 0 on), the
HDF5 external storage a reader opens by that name; link: each field is an
external link to TARGET:/x. Each further four arguments make another
copy in the same run."""
import shutil
import sys

import h5py


def name_other_file(product, copy, kind, target):
    shutil.copyfile(product, copy)
    with h5py.File(copy, "r+") as f:
        fields = f["HDFEOS/GRIDS/Image Data/Data Fields"]
        for name in list(fields):
            field = fields[name]
            if not isinstance(field, h5py.Dataset) or field.ndim != 2:
                continue
            shape, dtype = field.shape, field.dtype
            attrs = dict(field.attrs)
            del fields[name]
            if kind == "link":
                fields[name] = h5py.ExternalLink(target, "/x")
                continue
            # Never filled: creating it writes nothing to the target.
            create = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
            create.set_external(target.encode(), 0, shape[0] * shape[1] * dtype.itemsize)
            create.set_fill_time(h5py.h5d.FILL_TIME_NEVER)
            h5py.h5d.create(fields.id, name.encode(), h5py.h5t.py_create(dtype), h5py.h5s.create_simple(shape),
                            dcpl=create)
            for key, value in attrs.items():
                fields[name].attrs[key] = value


args = sys.argv[1:]
if not args or len(args) % 4:
    sys.exit(__doc__)
for at in range(0, len(args), 4):
    name_other_file(*args[at:at + 4])
