"""The pictures the slot loader should draw, from the level-0 slot files as
numpy reads them (headers' NB_LINES / NB_CELLS_PER_LINE, counts the low 14
bits of the band's plane), through the palette's anchors (channels linear
between them, truncated toward zero) stretched over the counts' range
(trunc(255 (v - min) / (max - min)), entry 0 for an empty range).
One slot: its lines from the top. Mosaic (4 x 4 table 0 1 2 3 / 7 6 5 4 /
8 9 10 11 / 15 14 13 12): a table row as high as its tallest slot, the
mosaic as wide as its widest row, each slot at its row's bottom after the
widths of the slots before it in the row.
usage: raw_oracle.py picture FOLDER PREFIX BAND slot N | mosaic
picture gets width, height (int32) then blue, green, red, rows from the top."""
import configparser
import struct
import sys

import numpy as np

out, folder, prefix, band, mode = sys.argv[1:6]
band = int(band)

ANCHORS = [(0, 0, 0, 0), (27, 132, 0, 88), (52, 255, 0, 14), (57, 255, 0, 0), (102, 255, 255, 0),
           (146, 0, 255, 0), (191, 0, 255, 255), (235, 0, 0, 255), (254, 0, 0, 255), (255, 255, 255, 255)]
palette = np.zeros((256, 3), dtype=np.int64)  # red, green, blue
for (p, *pc), (q, *qc) in zip(ANCHORS, ANCHORS[1:]):
    for n in range(p, q + 1):
        palette[n] = [a + int((b - a) * (n - p) / (q - p)) for a, b in zip(pc, qc)]


def slot(s):
    header = configparser.ConfigParser()
    header.read("%s/%s%d.hdr" % (folder, prefix, s))
    lines = int(header["PIXEL_FILE_1"]["NB_LINES"])
    cells = int(header["PIXEL_FILE_1"]["NB_CELLS_PER_LINE"])
    raw = np.fromfile("%s/%s%d.pxl" % (folder, prefix, s), dtype="<u2")
    plane = raw[band * lines * cells:(band + 1) * lines * cells].reshape(lines, cells)
    return (plane & 0x3FFF).astype(np.int64)


def colours(counts, lo, hi):
    if hi == lo:
        idx = np.zeros(counts.shape, dtype=np.int64)
    else:
        pos = 255.0 / (hi - lo) * (counts - lo)
        idx = np.clip(np.floor(np.where(pos > 0, pos, 0)), 0, 255).astype(np.int64)
    rgb = palette[idx]
    return rgb[..., ::-1]  # blue, green, red


if mode == "slot":
    c = slot(int(sys.argv[6]))
    picture = colours(c, c.min(), c.max())
else:
    table = [[0, 1, 2, 3], [7, 6, 5, 4], [8, 9, 10, 11], [15, 14, 13, 12]]
    slots = {s: slot(s) for s in range(16)}
    lo = min(v.min() for v in slots.values())
    hi = max(v.max() for v in slots.values())
    heights = [max(slots[s].shape[0] for s in row) for row in table]
    width = max(sum(slots[s].shape[1] for s in row) for row in table)
    picture = np.zeros((sum(heights), width, 3), dtype=np.int64)
    top = 0
    for row, h in zip(table, heights):
        x = 0
        for s in row:
            lines, cells = slots[s].shape
            picture[top + h - lines:top + h, x:x + cells] = colours(slots[s], lo, hi)
            x += cells
        top += h
with open(out, "wb") as f:
    f.write(struct.pack("<ii", picture.shape[1], picture.shape[0]))
    f.write(picture.astype(np.uint8).tobytes())
