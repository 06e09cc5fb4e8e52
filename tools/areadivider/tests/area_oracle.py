"""Independent answers for the area divider's tests.
  area_oracle.py lonlat OUT START_X START_Y X,Y ...
      longitude and latitude of each file pixel's centre with pyproj, the
      system grid (orthographic about 36 N 128.2 E, sphere 6370997 m, 500 m
      pixels, 5567 x 5685) as the data-set library documents it; one line
      "lon lat" a pixel.
  area_oracle.py ini OUT PRESET
      the preset read with configparser: one line "section key=value" a key,
      sections and keys in file order.
  area_oracle.py write OUT NAME,LEFT,TOP,RIGHT,BOTTOM ...
      a preset of those areas written with configparser into OUT."""
import configparser
import sys

mode, out = sys.argv[1], sys.argv[2]
if mode == "lonlat":
    from pyproj import Transformer
    t = Transformer.from_crs("+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997", "+proj=lonlat +R=6370997",
                             always_xy=True)
    sx, sy = int(sys.argv[3]), int(sys.argv[4])
    with open(out, "w") as f:
        for p in sys.argv[5:]:
            x, y = (int(v) for v in p.split(","))
            lon, lat = t.transform(-1391750 + 500 * (sx + x + 0.5), 1421250 - 500 * (sy + y + 0.5))
            f.write(f"{lon:.9f} {lat:.9f}\n")
elif mode == "ini":
    c = configparser.ConfigParser(interpolation=None)
    c.optionxform = str
    c.read(sys.argv[3])
    with open(out, "w") as f:
        for s in c.sections():
            for k, v in c[s].items():
                f.write(f"{s} {k}={v}\n")
else:
    c = configparser.ConfigParser(interpolation=None)
    c.optionxform = str
    areas = [a.split(",") for a in sys.argv[3:]]
    c["FILE_INFO"] = {"TITLE": "preset", "DESCRIPTION": "preset", "VERSION": "1.0", "AUTHOR": "test"}
    c["AREA_COMMON"] = {"LIST_COUNT": str(len(areas))}
    for i, (name, left, top, right, bottom) in enumerate(areas):
        c[f"DIVIDE_AREA_{i}"] = {"NAME": name, "INDEX": "0", "AREA_1": left, "AREA_2": top,
                                 "AREA_3": right, "AREA_4": bottom}
    with open(out, "w") as f:
        c.write(f)
