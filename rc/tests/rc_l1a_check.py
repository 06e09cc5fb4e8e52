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
"""
import struct
import sys
from pathlib import Path

import numpy as np

LINES, CELLS, BANDS = 1430, 1413, 8
RECORD = struct.Struct("<28s d d H 4B 9s")
f32 = np.float32
TOP = (1 << 30) - 1
KINDS = {"gain": (b"VEXA_Gb", 0x2FFF0001), "conv": (b"VEXA_CON", 0x2FFF0003)}


def qrts(kind, payload):
    """A QRTS user-data file: 50-byte big-endian header, data, checksum."""
    data_id, fmt = KINDS[kind]
    header = bytearray(50)
    header[0:8] = b"ARDE".ljust(8, b" ")
    header[8:16] = data_id.ljust(8, b" ")
    struct.pack_into(">II", header, 22, fmt, len(payload) + 54)
    header[30:38] = bytes.fromhex("2026121423000000")
    header[38:46] = bytes.fromhex("2026121423100000")
    body = bytes(header) + payload
    padded = body + b"\0" * (-len(body) % 4)
    total = int(np.frombuffer(padded, dtype=">u4").sum(dtype=np.uint64)) & 0xFFFFFFFF
    return body + struct.pack(">I", (-total) & 0xFFFFFFFF)


def payload(path):
    return Path(path).read_bytes()[50:-4]


def tables(folder, seed):
    rng = np.random.default_rng(int(seed))
    folder = Path(folder)
    g = rng.uniform(0.5, 2.0, size=(BANDS, LINES, CELLS)).astype("<f4")
    b = rng.uniform(0.0, 1e-6, size=(BANDS, LINES, CELLS)).astype("<f4")
    g[0, 0, 5] = 0.0  # a cell without gain
    b[1] = 0.0        # the linear case
    gain = np.concatenate([g, b]).tobytes()
    conv = struct.pack("<16d", *[v for i in range(BANDS) for v in (100.0 + 10 * i, 1000.5 + i)])
    (folder / "gain.qrts").write_bytes(qrts("gain", gain))
    (folder / "conv.qrts").write_bytes(qrts("conv", conv))
    bad = bytearray(qrts("conv", conv))
    bad[-1] ^= 1
    (folder / "conv_checksum.qrts").write_bytes(bytes(bad))
    (folder / "conv_kind.qrts").write_bytes(qrts("gain", conv))
    (folder / "conv_short.qrts").write_bytes(qrts("conv", conv[:120]))
    (folder / "conv_zero_gain.qrts").write_bytes(qrts("conv", struct.pack("<16d", *([0.0, 1.0] * BANDS))))
    (folder / "gain_short.qrts").write_bytes(qrts("gain", gain[:-4]))
    (folder / "gain_truncated.qrts").write_bytes(qrts("gain", gain)[:-1000])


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


def expect(l0folder, stem, gain_path, conv_path, l1afolder):
    l0folder, l1afolder = Path(l0folder), Path(l1afolder)
    pxl = np.fromfile(l0folder / f"{stem}.pxl", dtype="<u2", count=BANDS * LINES * CELLS).reshape(BANDS, LINES, CELLS)
    ax2 = (l0folder / f"{stem}.ax2").read_bytes()
    recs = [RECORD.unpack_from(ax2, 59 * i) for i in range(10)]
    dark = np.frombuffer(ax2, dtype="<u2", offset=590, count=2 * LINES * CELLS).reshape(2, LINES, CELLS)
    gb = np.frombuffer(payload(gain_path), dtype="<f4").reshape(2, BANDS, LINES, CELLS)
    conv = struct.unpack("<16d", payload(conv_path))

    with np.errstate(all="ignore"):
        eA, tA, _ = scaled(dark[0], recs[8])
        eB, tB, _ = scaled(dark[1], recs[9])
        off = ((eA - eB) / (tA - tB)).astype(f32)
        fix = ((tB * eA - tA * eB) / (tB - tA)).astype(f32)
        bad = (tA == tB) | ~np.isfinite(off) | ~np.isfinite(fix)
        off[bad] = 0
        fix[bad] = 0

    ref = stem[len("VEXA_LV0_"):]
    words = np.fromfile(l1afolder / f"VEXA_1A_{ref}.pxl", dtype="<u4").reshape(BANDS, LINES, CELLS)
    failures = 0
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
        want = encode(L.astype(f32), conv[2 * band], conv[2 * band + 1], pxl[band])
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


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "tables":
        tables(*args)
    elif cmd == "codec":
        codec(*args)
    elif cmd == "expect":
        sys.exit(1 if expect(*args) else 0)
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
