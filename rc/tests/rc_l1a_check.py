#!/usr/bin/env python3
"""An independent writer of the correction tables and recomputation of the
level-1A slot files, from the documented layouts and formulas only (NumPy,
struct). All arithmetic of the correction is float32 in the formulas' order.

  tables FOLDER SEED              writes gain.qrts, conv.qrts and broken variants
  codec IN SAMPLES GAIN OFFSET WORDS DECODED
                                  encodes float32 radiances (IN) with the u16
                                  level-0 samples, writes the words and their decoding
  expect L0FOLDER STEM GAIN CONV L1AFOLDER
                                  recomputes the level-1A files of slot STEM;
                                  exit 0 when pxl, aux and ax2 match exactly
  small-gain PATH LINES CELLS SEED
                                  writes a gain file of 8 bands of LINES x CELLS
  gain-dump GAIN LINES CELLS      checks GAIN_dump_G.txt and GAIN_dump_b.txt
  l0-dump L0FOLDER STEM           checks STEM.pxl_dump.txt, the raw samples
  l1a-dump L0FOLDER STEM GAIN CONV DUMP
                                  checks DUMP, the recomputed radiance of slot
                                  STEM with "%g,", the dark images raw

The dump checks print what differs and exit 1. Small dumps are compared
as text whole; slot dumps have every line's values parsed and every 37th
line (and each band's last) compared as text.
"""
import struct
import sys
from pathlib import Path

import numpy as np

import qrts_words

LINES, CELLS, BANDS = 1430, 1413, 8
RECORD = struct.Struct("<28s d d H 4B 9s")
f32 = np.float32
TOP = (1 << 30) - 1
KINDS = {"gain": (b"VEXA_Gb", 0x2FFF0001), "conv": (b"VEXA_CON", 0x2FFF0003)}


def qrts(path, kind, payload, flip=0, cut=0):
    """A QRTS user-data file: 50-byte big-endian header, data, checksum."""
    data_id, fmt = KINDS[kind]
    header = bytearray(50)
    header[0:8] = b"ARDE".ljust(8, b" ")
    header[8:16] = data_id.ljust(8, b" ")
    struct.pack_into(">II", header, 22, fmt, len(memoryview(payload).cast("B")) + 54)
    header[30:38] = bytes.fromhex("2026121423000000")
    header[38:46] = bytes.fromhex("2026121423100000")
    qrts_words.write(path, bytes(header), payload, flip, cut)


def payload(path, dtype=np.uint8):
    """The data block between the 50-byte header and the checksum, read
    straight into an array (the gain table is 129 MB)."""
    count = (Path(path).stat().st_size - 54) // np.dtype(dtype).itemsize
    return np.fromfile(path, dtype=dtype, count=count, offset=50)


def tables(folder, seed):
    rng = np.random.default_rng(int(seed))
    folder = Path(folder)
    # Drawn band by band into one float32 block: the same values as one draw.
    gb = np.empty((2, BANDS, LINES, CELLS), dtype="<f4")
    for k, (low, high) in enumerate(((0.5, 2.0), (0.0, 1e-6))):
        for band in range(BANDS):
            gb[k, band] = rng.uniform(low, high, size=(LINES, CELLS))
    gb[0, 0, 0, 5] = 0.0  # a cell without gain
    gb[1, 1] = 0.0        # the linear case
    gain = memoryview(gb).cast("B")
    conv = struct.pack("<16d", *[v for i in range(BANDS) for v in (100.0 + 10 * i, 1000.5 + i)])
    qrts(folder / "gain.qrts", "gain", gain)
    qrts(folder / "conv.qrts", "conv", conv)
    qrts(folder / "conv_checksum.qrts", "conv", conv, flip=1)
    qrts(folder / "conv_kind.qrts", "gain", conv)
    qrts(folder / "conv_short.qrts", "conv", conv[:120])
    qrts(folder / "conv_zero_gain.qrts", "conv", struct.pack("<16d", *([0.0, 1.0] * BANDS)))
    qrts(folder / "gain_short.qrts", "gain", gain[:-4])
    qrts(folder / "gain_truncated.qrts", "gain", gain, cut=1000)


def encode(radiance, gain, offset, samples):
    with np.errstate(invalid="ignore", over="ignore"):
        v = np.trunc(radiance.astype(np.float64) * gain + offset)
        code = np.where((v >= 0) & (v <= TOP), v, np.where(v > TOP, TOP, 0)).astype(np.uint32)
    return code | np.where(samples >= 4096, np.uint32(1 << 30), np.uint32(0))


def decode(words, gain, offset):
    return ((words & TOP).astype(np.float64) - offset) / gain


def codec(inp, samples, gain, offset, words_out, decoded_out):
    radiance = np.fromfile(inp, dtype="<f4")
    s = np.fromfile(samples, dtype="<u2")
    words = encode(radiance, float(gain), float(offset), s)
    words.astype("<u4").tofile(words_out)
    decode(words, float(gain), float(offset)).astype("<f4").tofile(decoded_out)


def zone_of_lines():
    n = np.arange(LINES) + 1
    return np.where(n < 358, 0, np.where(n < 716, 1, np.where(n < 1074, 2, 3)))


def scaled(samples, rec):
    _, high_t, low_t, acc, *coeffs = rec[:8]
    with np.errstate(divide="ignore"):
        k = np.array([np.float32(1024.0 / (acc * c)) if acc * c else np.float32(np.inf) for c in coeffs], dtype=f32)
    high = samples >= 4096
    count = (samples & 4095).astype(f32)
    kz = k[zone_of_lines()][:, None]
    with np.errstate(invalid="ignore"):
        s = np.where(high, count * kz, count).astype(f32)
    t = np.where(high, f32(high_t), f32(low_t)).astype(f32)
    return s, t, high


def read_slot(l0folder, stem):
    """The spectral planes, the records and the dark images of a level-0 slot."""
    l0folder = Path(l0folder)
    pxl = np.fromfile(l0folder / f"{stem}.pxl", dtype="<u2", count=BANDS * LINES * CELLS).reshape(BANDS, LINES, CELLS)
    ax2 = (l0folder / f"{stem}.ax2").read_bytes()
    recs = [RECORD.unpack_from(ax2, 59 * i) for i in range(10)]
    dark = np.frombuffer(ax2, dtype="<u2", offset=590, count=2 * LINES * CELLS).reshape(2, LINES, CELLS)
    return pxl, recs, dark, ax2


def radiance(pxl, recs, dark, gain_path):
    """The float32 radiance of the eight spectral bands."""
    gb = payload(gain_path, "<f4").reshape(2, BANDS, LINES, CELLS)
    with np.errstate(all="ignore"):
        eA, tA, _ = scaled(dark[0], recs[8])
        eB, tB, _ = scaled(dark[1], recs[9])
        off = ((eA - eB) / (tA - tB)).astype(f32)
        fix = ((tB * eA - tA * eB) / (tB - tA)).astype(f32)
        bad = (tA == tB) | ~np.isfinite(off) | ~np.isfinite(fix)
        off[bad] = 0
        fix[bad] = 0
    out = []
    for band in range(BANDS):
        with np.errstate(all="ignore"):
            s, t, high = scaled(pxl[band], recs[band])
            S = s - off * t - fix
            S[~np.isfinite(S)] = 0
            g, b = gb[0, band], gb[1, band]
            S2 = S * S
            g3 = g * g * g
            u = b * S2 / (f32(3) * b * S2 + g3)
            u2 = u * u
            inv = np.where(high, f32(1) / f32(recs[band][1]), f32(1) / f32(recs[band][2])).astype(f32)
            L = inv * (S / g) * (f32(1) - u * (f32(1) + f32(3) * u2))
            L[~np.isfinite(L)] = 0
        out.append(L.astype(f32))
    return out


def expect(l0folder, stem, gain_path, conv_path, l1afolder):
    l0folder, l1afolder = Path(l0folder), Path(l1afolder)
    pxl, recs, dark, ax2 = read_slot(l0folder, stem)
    conv = struct.unpack("<16d", payload(conv_path).tobytes())
    ref = stem[len("VEXA_LV0_"):]
    words = np.fromfile(l1afolder / f"VEXA_1A_{ref}.pxl", dtype="<u4").reshape(BANDS, LINES, CELLS)
    failures = 0
    for band, L in enumerate(radiance(pxl, recs, dark, gain_path)):
        want = encode(L, conv[2 * band], conv[2 * band + 1], pxl[band])
        wrong = int((want != words[band]).sum())
        if wrong:
            at = np.argwhere(want != words[band])[0]
            print(f"band {band}: {wrong} words differ, first at {tuple(at)}: "
                  f"want {want[tuple(at)]:#x} got {words[band][tuple(at)]:#x}")
            failures += 1
    if (l1afolder / f"VEXA_1A_{ref}.ax2").read_bytes() != ax2[:590]:
        print("ax2 differs")
        failures += 1
    if (l1afolder / f"VEXA_1A_{ref}.aux").read_bytes() != (l0folder / f"{stem}.aux").read_bytes()[:256]:
        print("aux differs")
        failures += 1
    return failures


def small_gain(path, lines, cells, seed):
    rng = np.random.default_rng(int(seed))
    planes = rng.uniform(-3.0, 3.0, size=(2 * BANDS, int(lines), int(cells))).astype("<f4")
    planes *= np.float32(10.0) ** rng.integers(-9, 9, size=planes.shape).astype("<f4")
    planes[0, 0, 0], planes[1, 0, 0] = 0.0, -0.0
    qrts(path, "gain", planes)


def text_line(values, fmt):
    return "".join(fmt % v + "," for v in values) + "\n"


def gain_dump(gain_path, lines, cells):
    lines, cells = int(lines), int(cells)
    planes = payload(gain_path, "<f4").reshape(2, BANDS, lines, cells)
    failures = 0
    for k, name in enumerate("Gb"):
        want = [f"#{name} data(band:{BANDS}, line:{lines}, cell:{cells})\n"]
        for band in range(BANDS):
            want.append(f"#{name} band({band})\n")
            want += [text_line(row.tolist(), "%g") for row in planes[k, band]]
        got = Path(f"{gain_path}_dump_{name}.txt").read_text()
        if got != "".join(want):
            print(f"{name} dump differs")
            failures += 1
    return failures


def check_slot_dump(path, header, bands, fmt, close, dtype=np.float64):
    """bands: (title line, 2-D values) per band. Every value is parsed as
    dtype and held against its own with close(); sampled lines are compared
    as text."""
    text = Path(path).read_text()
    rows = text.split("\n")
    if rows[-1] != "":
        print("dump does not end with a line feed")
        return 1
    at, failures = 0, 0
    if rows[at] != header:
        print(f"header {rows[at]!r}, want {header!r}")
        failures += 1
    at += 1
    for title, plane in bands:
        if rows[at] != title:
            print(f"line {at}: {rows[at]!r}, want {title!r}")
            return failures + 1
        block = rows[at + 1: at + 1 + len(plane)]
        if any(not r.endswith(",") or r.count(",") != plane.shape[1] for r in block):
            print(f"{title}: a line without {plane.shape[1]} values")
            return failures + 1
        parsed = np.fromstring("".join(block), dtype=dtype, sep=",")
        if parsed.size != plane.size or not close(parsed, plane.ravel()):
            print(f"{title}: values differ")
            failures += 1
        for i in list(range(0, len(plane), 37)) + [len(plane) - 1]:
            want = text_line(plane[i].tolist(), fmt)[:-1]
            if block[i] != want:
                print(f"{title} line {i} differs as text")
                failures += 1
                break
        at += 1 + len(plane)
    if at != len(rows) - 1:
        print(f"{len(rows) - 1 - at} lines past the last band")
        failures += 1
    return failures


def l0_dump(l0folder, stem):
    pxl, _, dark, _ = read_slot(l0folder, stem)
    planes = list(pxl) + list(dark)
    return check_slot_dump(Path(l0folder) / f"{stem}.pxl_dump.txt",
                           f"#slot data(band:10, line:{LINES}, cell:{CELLS})",
                           [(f"#band({b})", p) for b, p in enumerate(planes)], "%d",
                           lambda got, want: np.array_equal(got, want), np.int64)


def l1a_dump(l0folder, stem, gain_path, conv_path, dump):
    pxl, recs, dark, _ = read_slot(l0folder, stem)
    planes = radiance(pxl, recs, dark, gain_path) + [d.astype(f32) for d in dark]
    titles = [f"#band({b}) : AvgCoeff={r[4]},{r[5]},{r[6]},{r[7]}, HighTime={'%g' % r[1]}, "
              f"LowTime={'%g' % r[2]}, AccImageNumber={r[3]} " for b, r in enumerate(recs)]
    # "%g" keeps six significant digits.
    close = lambda got, want: np.allclose(got, want.astype(np.float64), rtol=6e-6, atol=0)
    return check_slot_dump(dump, f"#slot data(band:10, line:{LINES}, cell:{CELLS})",
                           list(zip(titles, planes)), "%g", close)


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "tables":
        tables(*args)
    elif cmd == "codec":
        codec(*args)
    elif cmd == "expect":
        sys.exit(1 if expect(*args) else 0)
    elif cmd == "small-gain":
        small_gain(*args)
    elif cmd == "gain-dump":
        sys.exit(1 if gain_dump(*args) else 0)
    elif cmd == "l0-dump":
        sys.exit(1 if l0_dump(*args) else 0)
    elif cmd == "l1a-dump":
        sys.exit(1 if l1a_dump(*args) else 0)
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
