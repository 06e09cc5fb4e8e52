#!/usr/bin/env python3
"""An independent reader and writer of the level-0 slot files and the
level-1A header, from the layouts in rc/README.md only (NumPy, struct,
configparser).

  write FOLDER STEM SEED        writes STEM.hdr/.pxl/.aux/.ax2 with random samples
  describe FOLDER STEM OUT      writes what a reader must find in the slot to OUT
  l1a-header PATH REF BLOCK     checks a written level-1A header; exit 0 when right

describe writes integer-only lines, so a C++ test can compare them exactly:
  band B HIGH COUNTSUM WEIGHTED          B = 0..9 (8, 9 the dark images)
  record B HIGHBITS LOWBITS ACC C0 C1 C2 C3 OPAQUEHEX
  time B INDEX FLOAT32BITS FLAG           the integration time of one sample
  aux HEX
"""
import configparser
import struct
import sys
from pathlib import Path

import numpy as np

LINES, CELLS, BANDS = 1430, 1413, 8
RECORD = struct.Struct("<28s d d H 4B 9s")  # 59 bytes, packed
assert RECORD.size == 59
PROBES = [0, 1, 1412, 1413, 707 * 1413 + 706, LINES * CELLS - 1]


def weighted(plane):
    """A sum that also changes when samples move."""
    w = (np.arange(plane.size, dtype=np.uint64) % 65521) + 1
    return int((plane.astype(np.uint64).ravel() * w).sum())


def header_text(stem, ref, block):
    cats = "".join(
        f"[AUXDATA_FILE_1_CAT_{k}]\nCAT_NAME={n}\nNB_CELLS=8\nNB_WORD16_PER_CELL=0\nNB_STAMP32_CELL=0\n"
        for k, n in ((1, "ATTITUDE"), (2, "ENCODER"), (3, "TEMPERATURE")))
    cats2 = "".join(
        f"[AUX2DATA_FILE_CAT_{k}]\nAUX2DATA_CAT_NAME=C{k}\nAUX2DATA_NB_CELLS=1\n"
        f"AUX2DATA_NB_WORD16_PER_CELL=0\nAUX2DATA_NB_STAMP32_CELL=0\n" for k in range(1, 5))
    return (
        "; written by rc_slot_check.py\n"
        f"[GENERAL]\nINSTRUMENT=VEXA\nKIND=IMAGE\nPRIORITY=NORMAL\nACQUISITION_TIME_START={ref}\n"
        f"IMAGE_REFERENCE={ref}\nIMAGE_BLOCK_REFERENCE={block}\nIS_FINAL_BLOCK=FALSE\n"
        "NUMBER_OF_PIXEL_FILES=1\nNUMBER_OF_AUXDATA_FILES=1\n"
        "[RADIOMETRY]\nGAIN=[1,2,3,4,5,6,7,8]\nOFFSET=[0,0,0,0,0,0,0,0]\n"
        f"[PIXEL_FILE_1]\nRAW_FILENAME={stem}.raw\n0_FILENAME={stem}.pxl\n1A_FILENAME=VEXA_1A_{ref}_{block}.pxl\n"
        f"NB_LAYERS={BANDS}\nLAYERS=[B1,B2,B3,B4,B5,B6,B7,B8]\nNB_LINES={LINES}\nNB_CELLS_PER_LINE={CELLS}\n"
        "NB_PIXELS_IN_CELL=1\nLINEHEADER32_SIZE=0\n"
        f"[AUXDATA_FILE_1]\nFILENAME={stem}.aux\nNB_CATEGORIES=3\n{cats}"
        f"[AUX2DATA_FILE]\nAUX2DATA_IMAGING_MODE=NORMAL\nAUX2DATA_FILENAME={stem}.ax2\nAUX2DATA_NB_CATEGORIES=4\n{cats2}")


def write(folder, stem, seed):
    rng = np.random.default_rng(int(seed))
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    planes = rng.integers(0, 8192, size=(BANDS + 2, LINES, CELLS), dtype=np.uint16)
    planes[0, 0, 0], planes[0, 0, 1] = 4096, 4095  # the two sides of the high-gain mark
    records = b"".join(
        RECORD.pack(rng.bytes(28), float(rng.uniform(0.1, 4)), float(rng.uniform(0.1, 4)),
                    int(rng.integers(1, 65536)), *[int(v) for v in rng.integers(0, 256, 4)], rng.bytes(9))
        for _ in range(BANDS + 2))
    (folder / f"{stem}.pxl").write_bytes(planes[:BANDS].astype("<u2").tobytes())
    (folder / f"{stem}.ax2").write_bytes(records + planes[BANDS:].astype("<u2").tobytes())
    (folder / f"{stem}.aux").write_bytes(rng.bytes(256))
    (folder / f"{stem}.hdr").write_text(header_text(stem, "2011-04-01.02-00-00", 5))


def describe(folder, stem, out):
    folder = Path(folder)
    pxl = np.fromfile(folder / f"{stem}.pxl", dtype="<u2", count=BANDS * LINES * CELLS)
    planes = list(pxl.reshape(BANDS, LINES, CELLS))
    ax2 = (folder / f"{stem}.ax2").read_bytes()
    records = [RECORD.unpack_from(ax2, 59 * b) for b in range(BANDS + 2)]
    dark = np.frombuffer(ax2, dtype="<u2", offset=59 * (BANDS + 2), count=2 * LINES * CELLS)
    planes += list(dark.reshape(2, LINES, CELLS))
    lines = []
    for b, plane in enumerate(planes):
        high = int((plane >= 4096).sum())
        counts = int((plane & 0x0FFF).astype(np.uint64).sum())
        lines.append(f"band {b} {high} {counts} {weighted(plane)}")
    for b, (opaque0, hi, lo, acc, c0, c1, c2, c3, opaque50) in enumerate(records):
        bits = lambda d: struct.unpack("<Q", struct.pack("<d", d))[0]
        lines.append(f"record {b} {bits(hi)} {bits(lo)} {acc} {c0} {c1} {c2} {c3} {(opaque0 + opaque50).hex()}")
        for i in PROBES:
            v = int(planes[b].ravel()[i])
            t, flag = (hi, 1) if v >= 4096 else (lo, 0)
            lines.append(f"time {b} {i} {int(np.float32(t).view(np.uint32))} {flag}")
    lines.append("aux " + (folder / f"{stem}.aux").read_bytes()[:256].hex())
    Path(out).write_text("\n".join(lines) + "\n")


# The gains every level-1A header carries, written with "%g".
DEFAULT_GAINS = ["%g" % g for g in (5.60283664896133e-07, 6.3246114411715e-07, 6.35255121950879e-07,
                                    6.05080266015068e-07, 5.48549000126825e-07, 5.11575495472378e-07,
                                    4.00282439289162e-07, 3.20188701289973e-07)]


def l1a_header(path, ref, block):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(path)
    base = f"{ref}_{block}"
    want = {
        "GENERAL": dict(INSTRUMENT="VEXA", KIND="IMAGE", PRIORITY="NORMAL", ACQUISITION_TIME_START=ref,
                        IMAGE_REFERENCE=ref, IMAGE_BLOCK_REFERENCE=str(block), IS_FINAL_BLOCK="FALSE",
                        NUMBER_OF_PIXEL_FILES="1", NUMBER_OF_AUXDATA_FILES="1"),
        "RADIOMETRY": dict(OFFSET="[" + ",".join(["-0"] * 8) + "]"),
        "PIXEL_FILE_1": {"1A_FILENAME": f"VEXA_1A_{base}.pxl", "NB_LAYERS": "8",
                         "LAYERS": "[B1,B2,B3,B4,B5,B6,B7,B8]", "NB_LINES": "1430", "NB_CELLS_PER_LINE": "1413",
                         "NB_PIXELS_IN_CELL": "1", "LINEHEADER32_SIZE": "0"},
        "AUXDATA_FILE_1": dict(FILENAME=f"VEXA_1A_{base}.aux", NB_CATEGORIES="3"),
    }
    for k, name in ((1, "ATTITUDE"), (2, "ENCODER"), (3, "TEMPERATURE")):
        want[f"AUXDATA_FILE_1_CAT_{k}"] = dict(CAT_NAME=name, NB_CELLS="8", NB_WORD16_PER_CELL="0",
                                               NB_STAMP32_CELL="0")
    bad = []
    if ini.sections() != list(want):
        bad.append(f"sections {ini.sections()}")
    for section, keys in want.items():
        if section not in ini:
            continue
        if list(ini[section]) != list(keys) and section != "RADIOMETRY":
            bad.append(f"[{section}] keys {list(ini[section])}")
        for key, value in keys.items():
            if ini[section].get(key) != value:
                bad.append(f"[{section}] {key}={ini[section].get(key)!r}, want {value!r}")
    gains = ini["RADIOMETRY"].get("GAIN", "") if "RADIOMETRY" in ini else ""
    items = gains.strip("[]").split(",")
    if items != DEFAULT_GAINS:
        bad.append(f"GAIN={gains!r}")
    if "AUX2DATA_FILE" in ini:
        bad.append("a second auxiliary section")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "write":
        write(*args)
    elif cmd == "describe":
        describe(*args)
    elif cmd == "l1a-header":
        sys.exit(l1a_header(args[0], args[1], int(args[2])))
    else:
        sys.exit(f"unknown command {cmd}")
