"""Reads one slot with the standard library only: the header through
configparser, the pixel file through struct. Writes key=value lines.

usage: slot_check.py OUT HEADER LEVEL BAND COUNT
LEVEL is 0 or 1A; BAND is the plane to read (-1: from the start of the
file); COUNT how many samples to report.
"""
import configparser
import os
import struct
import sys

out, header_path, level, band, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
ini = configparser.ConfigParser(interpolation=None)
ini.read(header_path)
general, pixel, radiometry = ini["GENERAL"], ini["PIXEL_FILE_1"], ini["RADIOMETRY"]
name = pixel["1A_FILENAME" if level == "1A" else "0_FILENAME"]
bands, lines, cells = int(pixel["NB_LAYERS"]), int(pixel["NB_LINES"]), int(pixel["NB_CELLS_PER_LINE"])
size, code = (4, "<I") if level == "1A" else (2, "<H")
flag_shift = 30 if level == "1A" else 14
plane = lines * cells
with open(os.path.join(os.path.dirname(header_path), name), "rb") as f:
    f.seek(max(band, 0) * plane * size)
    raw = f.read(count * size)
samples = [v for (v,) in struct.iter_unpack(code, raw)]
fields = {
    "instrument": general["INSTRUMENT"],
    "kind": 0 if general["KIND"].upper() == "IMAGE" else 1,
    "block": int(general["IMAGE_BLOCK_REFERENCE"]),
    "final": 0 if general["IS_FINAL_BLOCK"].upper() == "FALSE" else 1,
    "file": name,
    "bands": bands,
    "lines": lines,
    "cells": cells,
    "gain": ",".join("%g" % float(v) for v in radiometry["GAIN"].strip("[]").split(",")),
    "offset": ",".join("%g" % float(v) for v in radiometry["OFFSET"].strip("[]").split(",")),
    "names": pixel["LAYERS"].strip("[]"),
    "counts": ",".join(str(v & ((1 << flag_shift) - 1)) for v in samples),
    "flags": ",".join(str(v >> flag_shift) for v in samples),
}
with open(out, "w") as f:
    for key, value in fields.items():
        f.write("%s=%s\n" % (key, value))
