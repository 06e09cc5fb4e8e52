"""A spectral-profile CSV against h5dump of the same pixels.
usage: spectral_oracle.py file.csv file.he5 fill name... (the bands' field
names in band order; a name prefixed "-" is a band left out of the plot).
Each CSV line, parsed by csv, must be x, y, longitude, latitude and then
h5dump's value of every band kept whose value is not the fill, in order,
as printed with "%g" (six significant digits); lines are joined by one
"\n" with none after the last."""
import csv
import re
import subprocess
import sys

path, he5, fill = sys.argv[1], sys.argv[2], float(sys.argv[3])
bands = sys.argv[4:]


dumps = {}


def h5dump(name, x, y):
    """The band's value at (x, y) from one h5dump of the whole field."""
    if name not in dumps:
        out = subprocess.run(["h5dump", "-y", "-w", "0", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + name, he5],
                             capture_output=True, text=True, check=True).stdout
        rows, cols = (int(v) for v in re.search(r"DATASPACE\s+SIMPLE\s*\{\s*\(\s*(\d+),\s*(\d+)\s*\)", out).groups())
        data = out[out.index("DATA {") + len("DATA {"):]
        data = data[:data.index("}")]
        values = [float(v) for v in data.replace(",", " ").split()]
        if len(values) != rows * cols:
            sys.exit("h5dump of %s gave %d values for %d x %d" % (name, len(values), cols, rows))
        dumps[name] = (values, cols)
    values, cols = dumps[name]
    return values[y * cols + x]


raw = open(path, "rb").read()
if raw.endswith(b"\n") or b"\r" in raw:
    sys.exit("line ends wrong: %r" % raw[-20:])
rows = list(csv.reader(raw.decode().split("\n")))
for row in rows:
    x, y = int(row[0]), int(row[1])
    float(row[2]), float(row[3])
    expected = []
    for name in bands:
        if name.startswith("-"):
            continue
        v = h5dump(name, x, y)
        if v != fill:
            expected.append(float("%g" % v))
    got = [float(f) for f in row[4:]]
    if got != expected:
        sys.exit("pixel (%d, %d): csv %s, h5dump %s" % (x, y, got, expected))
print(len(rows))
