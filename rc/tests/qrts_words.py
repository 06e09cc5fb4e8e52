"""The checksum side of QRTS user-data files for the checking scripts: the
big-endian 32-bit word sum of a header and a data block taken as one
zero-padded byte string, and a file written from its pieces. Tables run to
129 MB, so neither joins its pieces into one copy."""
import struct

import numpy as np


def _padded_words(data):
    data = bytes(data)
    return int(np.frombuffer(data + b"\0" * (-len(data) % 4), dtype=">u4").sum(dtype=np.uint64))


def word_sum(head, data=b""):
    """The word sum of head + data, zero-padded to whole words, mod 2^32."""
    data = memoryview(data).cast("B")
    k = min(-len(head) % 4, len(data))
    rest = data[k:]
    whole = len(rest) // 4 * 4
    total = _padded_words(bytes(head) + bytes(data[:k])) + _padded_words(rest[whole:])
    total += int(np.frombuffer(rest[:whole], dtype=">u4").sum(dtype=np.uint64))
    return total & 0xFFFFFFFF


def write(path, header, data, flip=0, cut=0):
    """Writes header, data and the checksum word that makes the file's word
    sum vanish, XORed with flip; cut drops that many bytes off the end."""
    data = memoryview(data).cast("B")
    tail = struct.pack(">I", (-word_sum(header, data) & 0xFFFFFFFF) ^ flip)
    with open(path, "wb") as f:
        f.write(header)
        keep = len(data) + 4 - cut
        f.write(data[:min(len(data), keep)])
        f.write(tail[:max(0, keep - len(data))])
