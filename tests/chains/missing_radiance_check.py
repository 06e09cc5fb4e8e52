# The level-2 files of a run over a level-1B whose band 8 lacks its
# radiance on some rows, against those of the whole observation: on those
# rows every mask byte carries bit 0 (its other bits as in the whole run)
# and every product made from the radiances is fill, while the geometry's
# products and the Rayleigh-corrected reflectance of the other bands are
# as in the whole run; every other row is as in the whole run, to the bit.
#   missing_radiance_check.py <out> <first row> <end row> <whole L2A> <missing L2A> ... (L2A, L2C, L2P)
# Lacking rows of a level-1B band (its fill value), in place:
#   missing_radiance_check.py --blank <level-1B> <product id> <first row> <end row>
import sys
import h5py
import numpy as np

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"


def products(path):
    with h5py.File(path, "r") as f:
        return {int(d.attrs["ProductId"][()]): (name, d[...], d.attrs["_FillValue"][()])
                for name, d in f[FIELDS].items()}


if sys.argv[1] == "--blank":
    path, product, first, end = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    with h5py.File(path, "r+") as f:
        for d in f[FIELDS].values():
            if int(d.attrs["ProductId"][()]) == product:
                d[first:end, :] = d.attrs["_FillValue"][()]
    sys.exit(0)

out, first, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
files = sys.argv[4:]
# Per kind: the mask's id and the ids not made from the radiances of the
# band that is missing (L2C: the other bands' Rayleigh-corrected
# reflectance; L2P: bidirectional factors, positions, land, angles).
KINDS = [("L2A", 26, set()), ("L2C", 8, set(range(7))), ("L2P", 24, set(range(8, 24)))]
problems = []
rows = slice(first, end)
for (kind, mask_id, kept), whole_path, missing_path in zip(KINDS, files[0::2], files[1::2]):
    whole, missing = products(whole_path), products(missing_path)
    if sorted(whole) != sorted(missing) or mask_id not in whole:
        problems.append(f"{kind}: products {sorted(whole)} and {sorted(missing)}")
        continue
    for pid, (name, a, fill) in whole.items():
        b = missing[pid][1]
        outside = np.ones(a.shape[0], bool)
        outside[rows] = False
        if not np.array_equal(a[outside], b[outside], equal_nan=True):
            problems.append(f"{kind} {name}: rows outside {first}-{end - 1} differ from the whole run")
        if pid == mask_id:
            if not ((b[rows] & 1) == 1).all():
                problems.append(f"{kind} {name}: {int(((b[rows] & 1) == 0).sum())} pixels without bit 0")
            if not np.array_equal(b[rows] & ~np.uint8(1), a[rows] & ~np.uint8(1)):
                problems.append(f"{kind} {name}: other bits than bit 0 changed")
        elif pid in kept:
            if not np.array_equal(a[rows], b[rows], equal_nan=True):
                problems.append(f"{kind} {name}: differs from the whole run")
        elif not (b[rows] == fill).all():
            problems.append(f"{kind} {name}: {int((b[rows] != fill).sum())} pixels not fill")
    if kind == "L2P":
        # Without water there the check would see nothing.
        water = (whole[mask_id][1][rows] == 0).sum()
        rrs = whole[7]
        if water < 100 or (rrs[1][rows][whole[mask_id][1][rows] == 0] == rrs[2]).any():
            problems.append(f"the whole run has {int(water)} water pixels with Rrs on those rows")
with open(out, "w") as f:
    f.write("\n".join(problems))
sys.exit(1 if problems else 0)
