"""The mask bytes and mask drawing the mask loader should give, from the
files as h5py reads them: the product's own mask, or the product's window
(from its grid start) cut out of the auxiliary file's mask (its own start
subtracted); the drawing has the colour where (mask & bit) and the
background elsewhere.
usage: mask_oracle.py bytes picture product.he5 aux.he5|- bit colour background
bytes gets one byte a pixel, picture blue, green, red; rows from the top."""
import sys

import h5py
import numpy as np

out_bytes, out_picture, product, aux = sys.argv[1:5]
bit, colour, background = (int(v) for v in sys.argv[5:8])


def fields(f):
    return f["/HDFEOS/GRIDS/Image Data/Data Fields"]


def start(f):
    a = f["/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES"].attrs
    return int(a["StartX"][()]), int(a["StartY"][()])


def mask_of(f):
    for name in fields(f):
        if fields(f)[name].dtype == np.uint8:
            return fields(f)[name][()]
    return None


with h5py.File(product, "r") as p:
    mask = mask_of(p) if aux == "-" else None
    shape = next(iter(fields(p).values())).shape
    px, py = start(p)
if aux != "-":
    with h5py.File(aux, "r") as a:
        ax, ay = start(a)
        x, y = px - ax, py - ay
        mask = mask_of(a)[y:y + shape[0], x:x + shape[1]]
mask.astype(np.uint8).tofile(out_bytes)


def bgr(c):
    return np.array([(c >> 16) & 255, (c >> 8) & 255, c & 255], dtype=np.uint8)


picture = np.where((mask & bit)[:, :, None] != 0, bgr(colour), bgr(background)).astype(np.uint8)
picture.tofile(out_picture)
