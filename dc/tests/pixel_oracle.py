"""Independent pixel oracle for the memory surface: numpy versions of the
blend, key-colour blend, nearest-pixel reduction and inverse rotation.

Buffers are raw bytes, 3 a pixel (blue, green, red), rows bottom-up.
Usage: pixel_oracle.py MODE OUT ARGS...
  blend   OUT W H dest src alpha
  key     OUT W H dest src KEY(0xBBGGRR) PERCENT
  reduce  OUT DW DH dest SW SH src X Y WIDTH HEIGHT SX SY SWIDTH SHEIGHT
  rotate  OUT W H src C S BACKGROUND   (C, S float32 hex; writes NW NH then pixels)
"""
import struct
import sys

import numpy as np


def load(path, w, h):
    return np.fromfile(path, dtype=np.uint8).reshape(h, w, 3).astype(np.int64)


def blend(out, w, h, dest, src, alpha):
    d, s, a = load(dest, w, h), load(src, w, h), load(alpha, w, h)[:, :, :1]
    ((s * a + d * (255 - a)) // 255).astype(np.uint8).tofile(out)


def key(out, w, h, dest, src, keycolour, percent):
    d, s = load(dest, w, h), load(src, w, h)
    k = int(keycolour, 16)
    bgr = np.array([(k >> 16) & 255, (k >> 8) & 255, k & 255])
    a = int(percent) * 255 // 100
    mixed = (s * a + d * (255 - a)) // 255
    keep = np.all(s == bgr, axis=2, keepdims=True)
    np.where(keep, d, mixed).astype(np.uint8).tofile(out)


def reduce(out, dw, dh, dest, sw, sh, src, x, y, width, height, sx, sy, swidth, sheight):
    d, s = load(dest, dw, dh), load(src, sw, sh)
    rx = np.float32(swidth) / np.float32(width)
    ry = np.float32(sheight) / np.float32(height)
    j = np.arange(width)
    i = np.arange(height)
    scol = sx + np.trunc(j.astype(np.float32) * rx + np.float32(0.5)).astype(np.int64)
    srow = sh - (sy + np.trunc(i.astype(np.float32) * ry + np.float32(0.5)).astype(np.int64)) - 1
    dcol = x + j
    drow = dh - (y + i) - 1
    for ii in range(height):
        if not (0 <= srow[ii] < sh and 0 <= drow[ii] < dh):
            continue
        ok = (scol >= 0) & (scol < sw) & (dcol >= 0) & (dcol < dw)
        d[drow[ii], dcol[ok]] = s[srow[ii], scol[ok]]
    d.astype(np.uint8).tofile(out)


def rotate(out, w, h, src, chex, shex, background):
    s_img = load(src, w, h)
    c = np.float32(struct.unpack('<f', bytes.fromhex(chex))[0])
    s = np.float32(struct.unpack('<f', bytes.fromhex(shex))[0])
    xs = np.array([0, w - 1, 0, w - 1], dtype=np.float32)
    ys = np.array([0, 0, h - 1, h - 1], dtype=np.float32)
    rx, ry = xs * c - ys * s, xs * s + ys * c
    minx, miny = int(np.trunc(rx.min())), int(np.trunc(ry.min()))
    maxx, maxy = int(np.trunc(rx.max())), int(np.trunc(ry.max()))
    nw = (maxx - minx + 1 + 3) // 4 * 4
    nh = maxy - miny + 1
    fx = (np.arange(nw) + minx).astype(np.float32)[None, :]
    fy = (np.arange(nh) + miny).astype(np.float32)[:, None]
    u = np.trunc(fx * c + fy * s).astype(np.int64)
    v = np.trunc(fy * c - fx * s).astype(np.int64)
    inside = (u >= 0) & (u < w) & (v >= 0) & (v < h)
    k = int(background, 16)
    result = np.empty((nh, nw, 3), dtype=np.int64)
    result[:] = [(k >> 16) & 255, (k >> 8) & 255, k & 255]
    result[inside] = s_img[v[inside], u[inside]]
    with open(out, 'wb') as f:
        f.write(struct.pack('<ii', nw, nh))
        f.write(result.astype(np.uint8).tobytes())


def main():
    out, mode, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    ints = lambda xs: [int(v) for v in xs]
    if mode == 'blend':
        blend(out, *ints(rest[:2]), *rest[2:])
    elif mode == 'key':
        key(out, *ints(rest[:2]), *rest[2:])
    elif mode == 'reduce':
        dw, dh, dest, sw, sh, src = int(rest[0]), int(rest[1]), rest[2], int(rest[3]), int(rest[4]), rest[5]
        reduce(out, dw, dh, dest, sw, sh, src, *ints(rest[6:]))
    elif mode == 'rotate':
        rotate(out, int(rest[0]), int(rest[1]), *rest[2:])


main()
