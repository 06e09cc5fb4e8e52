#!/usr/bin/env python3
"""Independent references for the solar geometry and the L0C reader.

  sun <out.txt>             sun directions from ephem: per case the satellite
                            and sun positions (km, earth-fixed) and the zenith
                            and azimuth expected on the diffuser
  distance <out.txt>        day of year and (1 AU / earth-sun distance)^2
  rotate <in.f32> <out.f32> eight random 1430 x 1413 planes and their
                            numpy.rot90 clockwise turn (1413 x 1430)
  l0c <folder>              an L0C acquisition written with struct, its TM
                            file, and with NumPy the image-order samples and
                            the offset-corrected inner values expected
"""
import math
import struct
import sys

import numpy as np

KM_PER_AU = 149597870.7
MOUNT_BETA = 5.1  # the diffuser's mounting rotation about x, radians


def sun_cases(out):
    import ephem
    cases = [("2026/3/20 12:00:00", 0.0, 128.0, 42164.0),
             ("2026/6/21 03:00:00", 35.0, 139.0, 6378.0),
             ("2024/12/31 23:00:00", -33.9, 151.2, 6378.0),
             ("2025/9/1 06:30:00", 10.0, 100.0, 42164.0),
             ("2026/1/15 01:00:00", 0.0, 128.0, 42164.0)]
    with open(out, "w") as f:
        for when, lat, lon, radius in cases:
            obs = ephem.Observer()
            obs.date = when
            obs.lat, obs.lon = str(lat), str(lon)
            obs.elevation = 0
            obs.pressure = 0  # no refraction: the geometric direction
            sun = ephem.Sun(obs)
            alt, az = float(sun.alt), float(sun.az)
            la, lo = math.radians(lat), math.radians(lon)
            up = np.array([math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la)])
            east = np.array([-math.sin(lo), math.cos(lo), 0.0])
            north = np.cross(up, east)
            u = math.cos(alt) * math.sin(az) * east + math.cos(alt) * math.cos(az) * north + math.sin(alt) * up
            s = radius * up
            p = s + sun.earth_distance * KM_PER_AU * u
            # the satellite's frame: east, south, nadir; then the mounting turn
            w = np.array([u @ east, -(u @ north), -(u @ up)])
            cb, sb = math.cos(MOUNT_BETA), math.sin(MOUNT_BETA)
            wd = np.array([w[0], cb * w[1] - sb * w[2], sb * w[1] + cb * w[2]])
            theta = math.acos(wd[2])
            phi = math.atan(wd[1] / wd[0])
            f.write("%.3f %.3f %.3f %.6f %.6f %.6f %.9f %.9f\n" % (*s, *p, theta, phi))


def distances(out):
    import ephem
    with open(out, "w") as f:
        for year, month, day in [(2026, 1, 1), (2026, 1, 3), (2026, 4, 1), (2026, 7, 4), (2026, 10, 10),
                                 (2024, 2, 29), (2024, 12, 31), (2025, 12, 31)]:
            sun = ephem.Sun("%d/%d/%d 12:00:00" % (year, month, day))
            doy = (np.datetime64("%04d-%02d-%02d" % (year, month, day)) - np.datetime64("%04d-01-01" % year))
            f.write("%d %.8f\n" % (int(doy.astype(int)) + 1, 1.0 / sun.earth_distance ** 2))


def rotate(src, dst):
    rng = np.random.default_rng(7)
    planes = rng.random((8, 1430, 1413), dtype=np.float32)
    planes.tofile(src)
    np.stack([np.rot90(p, k=-1) for p in planes]).astype("<f4").tofile(dst)


BANDS, LINES, CELLS, ZONE = 10, 1415, 1432, 358
BOARD_TIME = 1781870400  # 2026-06-19 12:00:00 UTC
HIGH = [60, 10, 12, 14, 16, 18, 20, 22, 24, 30]
LOW = [40, 5, 6, 7, 8, 9, 10, 11, 12, 20]
ACC, COEFF = 4, (1, 2, 4, 8)


def l0c(folder):
    rng = np.random.default_rng(11)
    # samples in file order; the darks read high gain, the spectral bands mixed
    words = rng.integers(0, 4096, size=(BANDS, LINES, CELLS), dtype=np.uint16)
    words[0] |= 0x1000
    words[9] |= 0x1000
    words[1:9] |= (rng.random((8, LINES, CELLS)) < 0.5).astype(np.uint16) << 12
    with open(folder + "/acq.l0c", "wb") as f:
        for b in range(BANDS):
            for l in range(LINES):
                f.write(struct.pack("<HHBBHHB5xI3f4BBBB6B", b, l, 3, 0, 0, 0, 0, BOARD_TIME + l,
                                    42164.0 * math.cos(2.2), 42164.0 * math.sin(2.2), 0.0, *COEFF,
                                    HIGH[b], ACC, LOW[b], 0, 0, 0, 0, 0, 0))
                f.write(words[b, l].astype("<u2").tobytes())
    # TM times count from 2000, 30 years after the 1970 of the line times
    tm_base = BOARD_TIME - (946684800 - 0)
    with open(folder + "/acq.tm", "w") as f:
        f.write("ATT 0 0 0 0\n")
        for i in range(3):
            f.write("SUN %d %f %f %f\n" % (tm_base - 600 + 1200 * i, 1.5e8, 1.0e6 * i, 2.0e7))

    # image order: lines reversed, each line's words regrouped by zone
    image = words[:, ::-1, :].copy()
    p = np.arange(CELLS)
    to = p // 4 + ZONE * (p % 4)
    keep = to < CELLS
    arranged = np.zeros_like(image)
    arranged[:, :, :] = image  # positions no word reaches keep their word
    arranged[:, :, to[keep]] = image[:, :, p[keep]]
    arranged.astype("<u2").tofile(folder + "/arranged.u16")

    zone = np.minimum(np.arange(CELLS) // ZONE, 3)
    scale = (np.float32(1024.0) / (np.float32(ACC) * np.array(COEFF, dtype=np.float32)[zone])).astype(np.float32)
    high = arranged >= 4096
    value = (arranged & 0xFFF).astype(np.float32)
    value = np.where(high, value * scale, value).astype(np.float32)
    t = np.where(high, np.array(HIGH, np.float32)[:, None, None], np.array(LOW, np.float32)[:, None, None])
    inner = (slice(1, LINES - 1), slice(1, CELLS - 1))
    eA, eB = value[0][inner], value[9][inner]
    tA, tB = t[0][inner], t[9][inner]
    offset = ((eA - eB) / (tA - tB)).astype(np.float32)
    fixed = ((eA * tB - eB * tA) / (tB - tA)).astype(np.float32)
    corrected = np.stack([value[b][inner] - offset * t[b][inner] - fixed for b in range(1, 9)])
    corrected.astype("<f4").tofile(folder + "/corrected.f32")
    offset.astype("<f4").tofile(folder + "/offset.f32")


if __name__ == "__main__":
    {"sun": lambda: sun_cases(sys.argv[2]), "distance": lambda: distances(sys.argv[2]),
     "rotate": lambda: rotate(sys.argv[2], sys.argv[3]), "l0c": lambda: l0c(sys.argv[2])}[sys.argv[1]]()
