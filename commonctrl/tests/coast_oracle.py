#!/usr/bin/env python3
"""Shoreline database files in the GSHHS 2.x native binary form, written and
read independently of the code under test.

usage: coast_oracle.py OUT make SEED COUNT
       coast_oracle.py OUT ids FILE WEST NORTH EAST SOUTH

make writes COUNT random polygons (levels 1-4, longitudes 0-360 east, a few
across Greenwich) to OUT. ids writes to OUT the ids, comma-separated in file
order, of the polygons whose extent meets the box (longitudes compared
round the globe).

Each polygon: eleven big-endian int32 (id, n, flag = level | version << 8 |
greenwich << 16, west, east, south, north in micro-degrees, area, full area,
container, ancestor), then n points (lon, lat), big-endian int32
micro-degrees.
"""
import random
import struct
import sys


def make(out, seed, count):
    rng = random.Random(seed)
    data = bytearray()
    for pid in range(count):
        greenwich = rng.random() < 0.05
        if greenwich:
            west = rng.uniform(-10, -0.5)
            east = rng.uniform(0.5, 10)
        else:
            west = rng.uniform(0, 355)
            east = west + rng.uniform(0.01, 5)
        south = rng.uniform(-80, 75)
        north = south + rng.uniform(0.01, 5)
        n = rng.randint(0, 12)
        points = [(rng.uniform(west, east), rng.uniform(south, north)) for _ in range(n)]
        micro = lambda v: int(round(v * 1e6))
        flag = rng.randint(1, 4) | (12 << 8) | (int(greenwich) << 16)
        data += struct.pack('>11i', pid, n, flag, micro(west), micro(east), micro(south), micro(north),
                            1, 1, -1, -1)
        for lon, lat in points:
            data += struct.pack('>2i', micro(lon % 360), micro(lat))
    with open(out, 'wb') as f:
        f.write(data)


def ids(out, path, west, north, east, south):
    data = open(path, 'rb').read()
    found = []
    offset = 0
    while offset < len(data):
        h = struct.unpack_from('>11i', data, offset)
        offset += 44 + 8 * h[1]
        w, e, s, n = (v * 1e-6 for v in h[3:7])
        meets_lon = any(w <= east + k and e >= west + k for k in (-360, 0, 360))
        if meets_lon and s <= north and n >= south:
            found.append(str(h[0]))
    with open(out, 'w') as f:
        f.write(','.join(found))


if __name__ == '__main__':
    out, mode = sys.argv[1], sys.argv[2]
    if mode == 'make':
        make(out, int(sys.argv[3]), int(sys.argv[4]))
    else:
        ids(out, sys.argv[3], *map(float, sys.argv[4:8]))
