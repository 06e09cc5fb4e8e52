"""An annotation-list INI file as Python's configparser reads it.
usage: annotation_list_oracle.py out file.ini
out gets "title author version count", then one line "name type left top
right bottom" per annotation section in index order (rectangle keys, or the
box of the vertices POINT_<j>_1, _2 from j = 0 for vertex shapes)."""
import configparser
import sys

out, path = sys.argv[1:3]
ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.read(path)
info = ini["FILE_INFO"]
count = int(ini["ANNOTATION_COMMON"]["LIST_COUNT"])
lines = ["%s %s %g %d" % (info["TITLE"], info["AUTHOR"], float(info["VERSION"]), count)]
for i in range(count):
    s = ini["ANNOTAION_%d" % i]
    if "RECT_1" in s:
        box = [int(s["RECT_%d" % k]) for k in range(1, 5)]
    else:
        n = int(s["POINT_COUNT"])
        xs = [int(float(s["POINT_%d_1" % j])) for j in range(n)]
        ys = [int(float(s["POINT_%d_2" % j])) for j in range(n)]
        box = [min(xs), min(ys), max(xs), max(ys)]
    lines.append("%s %d %d %d %d %d" % (s["NAME"], int(s["TYPE"]), *box))
open(out, "w").write("\n".join(lines) + "\n")
