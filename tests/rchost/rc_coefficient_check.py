#!/usr/bin/env python3
"""Independent side of the coefficient job tests: QRTS user-data files
written and read with struct from the byte table alone (a 50-byte big-endian
header, the data block, a checksum word that makes the big-endian word sum
of the file vanish), and the planted detector of the calibration
acquisitions (tests/fixtures/PlantedL0C.h) evaluated with NumPy.

  aging-file OUT [good|wrong-kind|short|long|checksum]
                              the planted aging factors as an INR-kind file,
                              or one spoiled the named way
  check-gain FILE TOL_G TOL_B the gain file holds the planted G and b
  check-aging FILE TOL        the aging file holds the planted factors
TOL is the largest relative error allowed; the checks print the largest
found and exit 1 when a file is malformed or a value is off.
"""
import struct
import sys
import time
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "rc" / "tests"))
import qrts_words  # noqa: E402

LINES, CELLS, PLANES = 1413, 1430, 8
KINDS = {"gain": (b"VEXA_Gb", 0x2FFF0001), "inr": (b"VEXA_INR", 0x2FFF0002)}


L = np.arange(1, LINES + 1, dtype=np.float64)[:, None]
C = np.arange(1, CELLS + 1, dtype=np.float64)[None, :]
# The planted G, b and aging factor of L0C band v (1..8) in processing
# order: 1413 lines of 1430 cells.
PLANTED = {
    "G": lambda v: 0.3 * (1 + 0.04 * v) * (1 + 0.1 * np.sin(L / 150)) * (1 + 0.08 * np.cos(C / 200)),
    "b": lambda v: -2e-9 * (1 + 0.05 * v) * (1 + 0.2 * np.cos(L / 300)) * (1 + 0.1 * np.sin(C / 130)),
    "aging": lambda v: 0.93 - 0.01 * v + 0.02 * np.sin(L / 250) * np.cos(C / 180),
}


def file_order(plane):
    """A 1413 x 1430 plane turned a quarter counter-clockwise: 1430 rows of 1413."""
    return np.rot90(plane, 1)


def bcd(text):
    return bytes(int(text[i]) << 4 | int(text[i + 1]) for i in range(0, 16, 2))


def write_qrts(path, kind, data, variant="good"):
    data_id, fmt = KINDS[kind]
    if variant == "wrong-kind":
        data_id, fmt = KINDS["gain"]
    data = memoryview(data).cast("B")
    if variant == "short":
        data = data[:-4]
    if variant == "long":
        data = bytes(data) + b"\0" * 4
    now = bcd(time.strftime("%Y%m%d%H%M%S", time.gmtime()) + "00")
    header = struct.pack(">8s8s6sII8s8s4s", b"ARDE    ", data_id, b"", fmt, len(data) + 54, now, now, b"")
    qrts_words.write(path, header, data, flip=1 if variant == "checksum" else 0)


def read_qrts(path, kind):
    blob = memoryview(open(path, "rb").read())
    sat, data_id, _, fmt, length, start, end, _ = struct.unpack(">8s8s6sII8s8s4s", blob[:50])
    want_id, want_fmt = KINDS[kind]
    problems = []
    if sat != b"ARDE    " or data_id.rstrip(b"\0") != want_id or fmt != want_fmt:
        problems.append("header %r %r 0x%X" % (sat, data_id, fmt))
    if length != len(blob):
        problems.append("length %d of a %d-byte file" % (length, len(blob)))
    body = blob[:length - 4]
    if (qrts_words.word_sum(body[:50], body[50:]) + struct.unpack(">I", blob[length - 4:length])[0]) & 0xFFFFFFFF:
        problems.append("checksum")
    if start != end:
        problems.append("start and end times differ")
    return blob[50:length - 4], problems


def worst(found, name):
    """Largest relative error of the file-order planes against the planted ones."""
    err = 0.0
    for v in range(1, PLANES + 1):
        want = file_order(PLANTED[name](v))
        err = max(err, float(np.max(np.abs(found[v - 1].astype(np.float64) - want) / np.abs(want))))
    return err


def check(path, kind, parts):
    """parts: (name, tolerance) in the order the file holds them."""
    data, problems = read_qrts(path, kind)
    n = PLANES * LINES * CELLS
    if len(data) != 4 * n * len(parts):
        problems.append("data of %d bytes" % len(data))
    else:
        values = np.frombuffer(data, dtype="<f4").reshape(len(parts), PLANES, CELLS, LINES)
        for k, (name, tol) in enumerate(parts):
            err = worst(values[k], name)
            print("%s: largest relative error %.3g (allowed %g)" % (name, err, tol))
            if not err <= tol:
                problems.append("%s off by %.3g" % (name, err))
    for p in problems:
        print("wrong:", p)
    return 1 if problems else 0


def main(argv):
    if argv[1] == "aging-file":
        data = np.ascontiguousarray([file_order(PLANTED["aging"](v)) for v in range(1, PLANES + 1)], dtype="<f4")
        write_qrts(argv[2], "inr", data, argv[3] if len(argv) > 3 else "good")
        return 0
    if argv[1] == "check-gain":
        return check(argv[2], "gain", [("G", float(argv[3])), ("b", float(argv[4]))])
    if argv[1] == "check-aging":
        return check(argv[2], "inr", [("aging", float(argv[3]))])
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
