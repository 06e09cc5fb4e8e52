"""Reads an INI file with configparser (strict: no repeated section or key)
and checks each expectation "SECTION/KEY=numbers" (float32, comma-separated)
or "SECTION/KEY~text"; writes one line per mismatch to the output file.

usage: ini_expect.py OUT FILE EXPECTATION...
"""
import configparser
import re
import sys

import numpy as np

out, path = sys.argv[1], sys.argv[2]
cfg = configparser.ConfigParser(interpolation=None, strict=True)
cfg.optionxform = str
with open(path, encoding='utf-8') as f:
    cfg.read_file(f)
bad = []
for expected in sys.argv[3:]:
    sec, key, op, want = re.match(r'([^/]*)/([^=~]*)([=~])(.*)$', expected).groups()
    if not cfg.has_option(sec, key):
        bad.append(expected + ': missing')
        continue
    got = cfg.get(sec, key)
    if op == '~':
        same = got == want
    else:
        same = [np.float32(v) for v in got.split(',')] == [np.float32(v) for v in want.split(',')]
    if not same:
        bad.append(expected + ': file has ' + got)
with open(out, 'w') as f:
    f.write('\n'.join(bad))
