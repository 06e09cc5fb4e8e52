#!/usr/bin/env python3
"""Independent reader of a serialised colour gradient.

usage: gradient_check.py ARCHIVE [TABLE]

Unpacks ARCHIVE with struct (little-endian: three u32 colours, four i32,
then per peg u32 colour and f32 position) and prints its fields, one line
each. With TABLE (count x 3 bytes red, green, blue as the gradient made
them), recomputes the table from the unpacked fields by the interpolation
formulas, with colorsys for the HSL conversions, and reports every entry
that differs by more than 1 in a channel (single against double precision).
Exit status 0 when everything matches.
"""
import colorsys
import math
import struct
import sys


def channels(c):
    return c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF


def make(r, g, b):
    return (int(r) & 0xFF) | ((int(g) & 0xFF) << 8) | ((int(b) & 0xFF) << 16)


def linear(c1, c2, p, a, b):
    if a == b or p == a:
        return c1
    if p == b:
        return c2
    return make(*[math.trunc((x2 * (p - a) + x1 * (b - p)) / (b - a)) for x1, x2 in zip(channels(c1), channels(c2))])


def reverse(c1, c2, p, a, b):
    if a == b or p == b:
        return c1
    if p == a:
        return c2
    return make(*[math.trunc((x1 * (p - a) + x2 * (b - p)) / (b - a)) for x1, x2 in zip(channels(c1), channels(c2))])


def cosine(c1, c2, p, a, b):
    if b - a == 0:
        return c2
    k = (1 - math.cos((p - a) / (b - a) * math.pi)) * 0.5
    return make(*[math.trunc(x1 * (1 - k) + x2 * k) for x1, x2 in zip(channels(c1), channels(c2))])


def hsl(way):
    def f(c1, c2, p, a, b):
        if a == b:
            return c1
        h1, l1, s1 = colorsys.rgb_to_hls(*[x / 255 for x in channels(c1)])
        h2, l2, s2 = colorsys.rgb_to_hls(*[x / 255 for x in channels(c2)])
        w1, w2, span = b - p, p - a, b - a
        s = (w2 * s2 + w1 * s1) / span
        l = (w2 * l2 + w1 * l1) / span
        if way in ('cw', 'acw'):
            H = h2 + 1 if (h1 > h2 if way == 'cw' else h1 < h2) else h2
            hue = (w2 * H + w1 * h1) / span
            if hue >= 1:
                hue -= 1
        else:
            d = (h2 - h1) - math.floor(h2 - h1)
            far = d > 0.5 if way == 'short' else d < 0.5
            direct = (h2 < h1) if far else (h1 <= h2)
            H = h2 if direct else (h2 + 1 if h2 < h1 else h2 - 1)
            hue = (w2 * H + w1 * h1) / span
            hue -= math.floor(hue)
        return make(*[math.trunc(x * 255) for x in colorsys.hls_to_rgb(hue, l, s)])
    return f


METHODS = [linear, lambda c1, c2, *_: c1,
           lambda c1, c2, *_: make(*[(x1 + x2) >> 1 for x1, x2 in zip(channels(c1), channels(c2))]),
           lambda c1, c2, *_: c2, cosine, hsl('cw'), hsl('acw'), hsl('short'), hsl('long'), reverse]


def unpack(data):
    background, start, end, use_bg, quant, method, n = struct.unpack_from('<IIIiiii', data, 0)
    pegs = [struct.unpack_from('<If', data, 28 + 8 * i) for i in range(n)]
    if len(data) != 28 + 8 * n:
        raise ValueError('archive is %d bytes, expected %d' % (len(data), 28 + 8 * n))
    return background, start, end, use_bg, quant, method, pegs


def table(fields, count):
    background, start, end, use_bg, quant, method, pegs = fields
    f = METHODS[method]
    out = []
    for i in range(count):
        x = i / count
        if quant > 0:
            x = math.trunc(x * quant) / quant + 0.5 / quant
        if not pegs:
            c = f(start, end, x, 0, 1)
        elif x <= pegs[0][1]:
            c = f(start, pegs[0][0], x, 0, pegs[0][1])
        elif x > pegs[-1][1]:
            c = f(pegs[-1][0], end, x, pegs[-1][1], 1)
        else:
            k = next(k for k in range(len(pegs) - 1) if pegs[k][1] <= x <= pegs[k + 1][1])
            c = f(pegs[k][0], pegs[k + 1][0], x, pegs[k][1], pegs[k + 1][1])
        out.append(c)
    if use_bg and count:
        out[0] = background
    return out


def main():
    with open(sys.argv[1], 'rb') as f:
        fields = unpack(f.read())
    background, start, end, use_bg, quant, method, pegs = fields
    print('background %06x start %06x end %06x use %d quantization %d method %d pegs %d'
          % (background, start, end, use_bg, quant, method, len(pegs)))
    for colour, position in pegs:
        print('peg %06x %.6f' % (colour, position))
    if len(sys.argv) < 3:
        return 0
    with open(sys.argv[2], 'rb') as f:
        made = f.read()
    expected = table(fields, len(made) // 3)
    bad = 0
    for i, c in enumerate(expected):
        got = made[3 * i:3 * i + 3]
        if any(abs(g - e) > 1 for g, e in zip(got, channels(c))):
            bad += 1
            if bad <= 5:
                print('entry %d: made %s, formulas give %s' % (i, tuple(got), channels(c)))
    print('table %s' % ('ok' if bad == 0 else '%d entries differ' % bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
