#!/usr/bin/env python3
"""Checks the land step's NDVI and EVI of a scene against the published
indices, reading every input and output with h5dump and nothing of the
project's code:

  reflectance  Rrs = (L - (alpha L + beta) / td) BF / F0 on land that is not
               cloud (mask bit 1 set, bit 0 clear), else no value
  NDVI         (NIR - red) / (NIR + red)                  (Rouse et al. 1974)
  EVI          G (NIR - red) / (NIR + C1 red - C2 blue + L) (Huete et al. 2002)

with the parameter files' defaults, blue, red and NIR the bands 2, 6 and 8.

usage: land_reference.py OUT L1B BF2 BF6 BF8 MASK NDVI EVI
  (BFn, MASK, NDVI, EVI: the files the products were stored in; OUT gets
  one line "pixels LAND_VALUES MISMATCHES" and the first mismatches)
Exits 1 when a pixel differs.
"""
import os
import struct
import subprocess
import sys
import tempfile

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields/"
FILL = -999.0
BANDS = (1, 5, 7)  # zero-based bands 2, 6, 8
ALPHA = {1: -0.1114, 5: -0.0151, 7: -0.001}
BETA = {1: 4.4728, 5: 0.5758, 7: 0.3185}
TD = {1: 1.0, 5: 1.0, 7: 1.0}
F0 = {1: 1922.1, 5: 1508.3, 7: 967.6}
G, C1, C2, L = 2.5, 6.0, 7.5, 1.0


def dump(path, field, code):
    with tempfile.TemporaryDirectory() as folder:
        raw = os.path.join(folder, "field.bin")
        subprocess.run(["h5dump", "-d", FIELDS + field, "-b", "LE", "-o", raw, path],
                       check=True, stdout=subprocess.DEVNULL)
        data = open(raw, "rb").read()
    size = struct.calcsize("<" + code)
    return list(struct.unpack("<%d%s" % (len(data) // size, code), data))


def attribute(path, field, name):
    text = subprocess.run(["h5dump", "-a", FIELDS + field + "/" + name, path],
                          check=True, capture_output=True, text=True).stdout
    return float(text.split("(0):")[1].split()[0])


def main():
    out, l1b, bf_files, mask_file, ndvi_file, evi_file = (
        sys.argv[1], sys.argv[2], sys.argv[3:6], sys.argv[6], sys.argv[7], sys.argv[8])
    mask = dump(mask_file, "Mask Image Pixel Values", "B")
    rrs = {}
    for band, bf_file in zip(BANDS, bf_files):
        field = "Band %d Image Pixel Values" % (band + 1)
        counts = dump(l1b, field, "I")
        scale = attribute(l1b, field, "ScaleFactor")
        offset = attribute(l1b, field, "Offset")
        bf = dump(bf_file, "Band %d BF Image Pixel Values" % (band + 1), "f")
        values = []
        for m, c, f in zip(mask, counts, bf):
            if m & 1 or not m & 2 or c == 0 or f == FILL:
                values.append(None)
                continue
            radiance = c * scale + offset
            v = radiance - (ALPHA[band] * radiance + BETA[band]) / TD[band]
            values.append(v * f / F0[band] if v > 0 else None)
        rrs[band] = values
    ndvi = dump(ndvi_file, "LAND NDVI Image Pixel Values", "f")
    evi = dump(evi_file, "LAND EVI Image Pixel Values", "f")
    land, bad = 0, []
    for p in range(len(mask)):
        blue, red, nir = rrs[1][p], rrs[5][p], rrs[7][p]
        expected_ndvi = None if red is None or nir is None or red + nir == 0 else (nir - red) / (nir + red)
        d = None if blue is None or red is None or nir is None else nir + C1 * red - C2 * blue + L
        expected_evi = None if not d else G * (nir - red) / d
        for name, expected, got in (("NDVI", expected_ndvi, ndvi[p]), ("EVI", expected_evi, evi[p])):
            if expected is None:
                if got != FILL:
                    bad.append("%s pixel %d: %g, expected fill" % (name, p, got))
            else:
                land += name == "NDVI"
                if got == FILL or abs(got - expected) > 1e-4 + 1e-4 * abs(expected):
                    bad.append("%s pixel %d: %g, expected %.7g" % (name, p, got, expected))
    with open(out, "w") as report:
        report.write("%d %d %d\n" % (len(mask), land, len(bad)))
        report.write("\n".join(bad[:20]) + "\n")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
