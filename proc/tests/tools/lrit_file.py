#!/usr/bin/env python3
"""Reads an LRIT file with struct alone and prints its fields as key=value
lines into the output file: lrit_file.py OUT LRIT_FILE IMAGE_FILE."""
import struct
import sys

out, lrit, image = sys.argv[1:4]
data = open(lrit, "rb").read()
payload = open(image, "rb").read()

(satellite, sensor, channel, second, third, fmt, length, bcd, tail) = struct.unpack(">8s8s2s2s2sII8s12s", data[:50])
digits = "".join("%d%d" % (b >> 4, b & 15) for b in bcd)
body = data[:-4]
padded = body + b"\0" * (-len(body) % 4)
words = struct.unpack(">%dI" % (len(padded) // 4), padded)
(check,) = struct.unpack(">I", data[-4:])

with open(out, "w") as f:
    print("satellite=%r" % satellite, file=f)
    print("sensor=%r" % sensor, file=f)
    print("channel=%s" % channel.decode(), file=f)
    print("codes=%s,%s" % (second.decode(), third.decode()), file=f)
    print("format=%d" % fmt, file=f)
    print("length=%d" % length, file=f)
    print("size=%d" % len(data), file=f)
    print("time=%s" % digits, file=f)
    print("tail_zero=%d" % (tail == b"\0" * 12), file=f)
    print("payload_equal=%d" % (data[50:-4] == payload), file=f)
    print("sum=%d" % ((sum(words) + check) % 2**32), file=f)
