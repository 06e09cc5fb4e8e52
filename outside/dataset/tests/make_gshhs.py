#!/usr/bin/env python3
"""Writes a small shoreline database in the GSHHS 2.x native binary form.

usage: make_gshhs.py OUT [damage]

Each polygon: eleven big-endian int32 (id, n, flag = level | version << 8
| greenwich << 16, west, east, south, north in micro-degrees, area,
full area, container, ancestor), then n points (lon, lat) as big-endian
int32 micro-degrees, longitudes 0..360 east. `damage` is one of
"short-header", "short-points", "negative-count", "huge-count".
"""
import struct
import sys

VERSION = 12


def polygon(pid, level, points, greenwich=0):
    lons = [p[0] for p in points]
    lats = [p[1] for p in points]
    west, east = min(lons), max(lons)
    flag = level | (VERSION << 8) | (greenwich << 16)
    head = struct.pack('>11i', pid, len(points), flag, round(west * 1e6), round(east * 1e6),
                       round(min(lats) * 1e6), round(max(lats) * 1e6), 1000, 1000, -1, -1)
    body = b''.join(struct.pack('>2i', round(lon * 1e6), round(lat * 1e6)) for lon, lat in points)
    return head + body


POLYGONS = [
    # land inside the box
    polygon(0, 1, [(126.5, 34.5), (129.25, 35.0), (129.5, 37.75), (126.0, 37.5), (126.5, 34.5)]),
    # a lake inside the box
    polygon(1, 2, [(127.0, 36.0), (127.5, 36.0), (127.25, 36.5), (127.0, 36.0)]),
    # land far outside (west of Greenwich: 350 E)
    polygon(2, 1, [(350.0, 50.0), (355.0, 50.0), (352.0, 55.0), (350.0, 50.0)]),
    # land reaching into the box from the north-east
    polygon(3, 1, [(145.0, 45.0), (160.0, 45.0), (160.0, 60.0), (145.0, 45.0)]),
    # land across Greenwich, outside the box
    polygon(4, 1, [(-5.0, 10.0), (5.0, 10.0), (0.0, 15.0), (-5.0, 10.0)], greenwich=1),
]


def main():
    # and an island in a lake, inside the box, with no points
    data = b''.join(POLYGONS) + struct.pack('>11i', 5, 0, 3 | (VERSION << 8), 128000000, 128500000,
                                                   36000000, 36500000, 1, 1, 1, -1)
    damage = sys.argv[2] if len(sys.argv) > 2 else ''
    if damage == 'short-header':
        data = data + POLYGONS[0][:20]
    elif damage == 'short-points':
        data = data + POLYGONS[0][:-4]
    elif damage == 'negative-count':
        data = data + struct.pack('>11i', 9, -3, 1, 0, 0, 0, 0, 0, 0, -1, -1)
    elif damage == 'huge-count':
        data = data + struct.pack('>11i', 9, 0x7FFFFFFF, 1, 0, 0, 0, 0, 0, 0, -1, -1)
    with open(sys.argv[1], 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
