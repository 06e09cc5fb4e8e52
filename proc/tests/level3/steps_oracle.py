"""The level-3 steps computed with NumPy from their files read with h5py.

  steps_oracle.py pre L3P SSTGRID PARGRID X Y LATFILE YEAR MONTH DAY
      L3P products 0 and 1 are the grid files' window at column X, row Y;
      product 2 is the day length of the latitudes in LATFILE (float32).
  steps_oracle.py fgi L3 L3P CL CU SL SU    (each a comma list of 4 bounds)
  steps_oracle.py wql L3                    (the built-in grade tables)
  steps_oracle.py pp L3 L3P                 (the built-in coefficients)
      GPP and NPP are fill exactly where an input is missing or the model
      does not apply; elsewhere NPP / GPP is the ratio of the two models.
  steps_oracle.py zeu L3 L3P COUNT HOUR...
      The euphotic depth from the daily mean a(490) and bb(490) that the
      published QAA (optics_reference.py) gives for the hourly L2A files'
      nLw: GPP and NPP are fill exactly where it is not in (0, 250] m, COUNT
      (the step's log) is the number of such pixels with daily means, and
      elsewhere GPP is the model at that depth.
  steps_oracle.py dl L3P LATFILE YYYY/MM/DD
      L3P product 2 is the model's day length on that date, and within
      0.15 h of python3-ephem's geometric day at the pixels of the
      smallest and largest latitude.
  steps_oracle.py fill FILE ID              every pixel is the product's fill value
  steps_oracle.py daylength OUT LAT,YYYY/MM/DD ...
      The geometric day length (hours, sun centre on the horizon, no
      refraction) of each case by python3-ephem, one per line in OUT.

Prints the differences and exits 1 when the files disagree.
"""
import math
import os
import sys

import numpy as np

FIELDS = "/HDFEOS/GRIDS/Image Data/Data Fields"


def product(path, product_id):
    import h5py
    with h5py.File(path, "r") as h5:
        for dataset in h5[FIELDS].values():
            if int(dataset.attrs["ProductId"]) == product_id:
                return dataset[()], float(np.asarray(dataset.attrs["_FillValue"]).ravel()[0])
    raise KeyError(f"no product {product_id} in {path}")


def compare(name, got, want, rtol=2e-6):
    same = (got == want) | (np.isnan(got) & np.isnan(want)) | np.isclose(got, want, rtol=rtol, atol=0)
    bad = np.argwhere(~same)
    lines = [f"{name} (row {r}, column {c}): {got[r, c]!r} is not {want[r, c]!r}" for r, c in bad[:10]]
    return lines + ([f"{name}: {len(bad)} pixels differ"] if len(bad) else [])


def usable(x, fill):
    return np.isfinite(x) & (x != fill)


def day_length(lat, year, month, day, fill):
    leap = (year % 4 == 0 and year % 100 != 0) or year % 400 == 0
    lengths = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    n = sum(lengths[:month - 1]) + day
    psi = math.radians(n / (366 if leap else 365) * 360.0)
    delta = (0.39637 - 22.9133 * math.cos(psi) + 4.02543 * math.sin(psi) - 0.3872 * math.cos(2 * psi)
             + 0.052 * math.sin(2 * psi))
    lat64 = lat.astype(np.float64)
    x = np.clip(-np.tan(np.radians(lat64)) * math.tan(math.radians(delta)), -1.0, 1.0)
    dl = (0.133 * np.degrees(np.arccos(x))).astype(np.float32)
    return np.where(np.isfinite(lat) & (np.abs(lat) <= 90), dl, np.float32(fill))


def run_pre(args):
    l3p, sst_grid, par_grid, x, y, latfile, year, month, day = args
    x, y, year, month, day = int(x), int(y), int(year), int(month), int(day)
    out = []
    for pid, grid in ((0, sst_grid), (1, par_grid)):
        got, _ = product(l3p, pid)
        h, w = got.shape
        source, _ = product(grid, 0)
        out += compare(f"L3P {pid}", got, source[y:y + h, x:x + w], rtol=0)
    got, fill = product(l3p, 2)
    lat = np.fromfile(latfile, dtype="<f4").reshape(got.shape)
    out += compare("L3P_DL", got, day_length(lat, year, month, day, fill))
    return out


def run_fgi(args):
    l3, l3p, cl, cu, sl, su = args
    bounds = [np.array([float(v) for v in b.split(",")], np.float32) for b in (cl, cu, sl, su)]
    got, fill = product(l3, 2)
    chl, _ = product(l3, 1)
    sst, _ = product(l3p, 0)
    want = np.full(got.shape, fill, np.float32)
    todo = usable(chl, fill) & usable(sst, fill)
    for k in range(4):
        if all(b[k] == 0 for b in bounds):
            continue
        inside = todo & (bounds[0][k] <= chl) & (chl <= bounds[1][k]) & (bounds[2][k] <= sst) & (sst <= bounds[3][k])
        want[inside] = k + 1
        todo &= ~inside
    return compare("L3_FGI", got, want, rtol=0)


def grade(table, x, upper_closed=False):
    out = np.where(x < 0, table[0][2], table[-1][2]).astype(np.float32)
    done = np.zeros(x.shape, bool)
    for lower, upper, g in table:
        hit = ((lower < x) & (x <= upper)) if upper_closed else ((lower <= x) & (x < upper))
        hit &= ~done
        out[hit] = g
        done |= hit
    return out


def run_wql(args):
    (l3,) = args
    f = np.float32
    chl_t = [(f(0), f(0.5), f(0.33)), (f(0.5), f(1), f(0.66)), (f(1), f(5), f(1)), (f(5), f(10), f(1.33)),
             (f(10), f(9999), f(1.66))]
    tss_t = [(f(0), f(1), f(0.33)), (f(1), f(5), f(0.66)), (f(5), f(10), f(1)), (f(10), f(50), f(1.33)),
             (f(100), f(9999), f(1.66))]
    cdom_t = [(f(0), f(0.1), f(0.33)), (f(0.1), f(0.5), f(0.66)), (f(0.5), f(1), f(1)), (f(1), f(1.5), f(1.33)),
              (f(1.5), f(9999), f(1.66))]
    sort_t = [(f(-9999), f(1), f(1)), (f(1), f(2), f(2)), (f(2), f(3), f(3)), (f(3), f(4), f(4)),
              (f(4), f(9999), f(5))]
    got, fill = product(l3, 10)
    chl, _ = product(l3, 1)
    tss, _ = product(l3, 8)
    cdom, _ = product(l3, 0)
    with np.errstate(invalid="ignore"):
        total = (grade(chl_t, chl) + grade(tss_t, tss)) + grade(cdom_t, cdom)
        level = grade(sort_t, total, upper_closed=True)
        ok = usable(chl, fill) & usable(tss, fill) & usable(cdom, fill) & (chl >= 0) & (tss >= 0) & (cdom >= 0)
    return compare("L3_WQL", got, np.where(ok, level, np.float32(fill)), rtol=0)


def run_pp(args):
    l3, l3p = args
    g = [-0.013, 0.27, 3.0, 0.66125, 4.1]
    n = [0.071, 3.2, 3.0, 1.0, 0.17, 2.5, 8.0, 0.66125, 4.1]
    gpp, fill = product(l3, 5)
    npp, _ = product(l3, 6)
    t, _ = product(l3p, 0)
    e, _ = product(l3p, 1)
    d, _ = product(l3p, 2)
    c, _ = product(l3, 1)
    t64, e64, c64 = t.astype(np.float64), e.astype(np.float64), c.astype(np.float64)
    inputs = usable(t, fill) & usable(e, fill) & usable(c, fill) & usable(d, fill)
    with np.errstate(all="ignore"):
        cap = g[0] * t64 ** 2 + g[1] * t64 + g[2]
        gmodel = g[3] * cap * e64 / (e64 + g[4])
        p = ((n[0] * t64 - 1e-3 * n[1] * t64 ** 2 + 1e-5 * n[2] * t64 ** 3) / c64 + n[3] + n[4] * t64
             - 1e-3 * n[5] * t64 ** 2 - 1e-5 * n[6] * t64 ** 3)
        nmodel = n[7] * p * e64 / (e64 + n[8])
    out = []
    for name, got in (("L3_GPP", gpp), ("L3_NPP", npp)):
        bad = ~((got == fill) | (np.isfinite(got) & (got >= 0)))
        if bad.any():
            out.append(f"{name}: {int(bad.sum())} pixels are negative or not finite")
        if (got[~inputs] != fill).any():
            out.append(f"{name}: {int((got[~inputs] != fill).sum())} pixels with a missing input are not fill")
    if (gpp[t >= np.float32(27.2)] != fill).any():
        out.append("L3_GPP: a pixel at or above the temperature limit is not fill")
    both = (gpp != fill) & (npp != fill) & (gpp > 0)
    if both.sum() < 10:
        out.append(f"only {int(both.sum())} pixels have both products")
    ratio = npp[both].astype(np.float64) / gpp[both]
    want = nmodel[both] / gmodel[both]
    far = ~np.isclose(ratio, want, rtol=1e-4)
    if far.any():
        out.append(f"NPP / GPP differs from the models' ratio at {int(far.sum())} pixels, e.g. {ratio[far][:3]} "
                   f"against {want[far][:3]}")
    return out


# Solar irradiance of bands 1 to 5 that turns nLw into above-surface Rrs.
F0 = [1738.8, 1922.1, 1988.4, 1869.9, 1535.3]
ZEU = [-0.057, 0.482, 4.221, 4.605]


def run_zeu(args):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
    from optics_reference import qaa
    l3, l3p, logged, hours = args[0], args[1], int(args[2]), args[3:]
    gpp, fill = product(l3, 5)
    npp, _ = product(l3, 6)
    a_sum = np.zeros(gpp.shape)
    bb_sum = np.zeros(gpp.shape)
    count = np.zeros(gpp.shape)
    for hour in hours:
        nlw, nlw_fill = zip(*(product(hour, 8 + b) for b in range(5)))
        for r, c in np.ndindex(gpp.shape):
            if any(band[r, c] == f for band, f in zip(nlw, nlw_fill)):
                continue
            values = qaa([float(band[r, c]) / f0 for band, f0 in zip(nlw, F0)])
            a, bb = values[18], values[23]
            if math.isfinite(a) and math.isfinite(bb) and a >= 0 and bb >= 0:
                a_sum[r, c] += a
                bb_sum[r, c] += bb
                count[r, c] += 1
    means = count > 0
    with np.errstate(all="ignore"):
        zeu = ZEU[3] / (ZEU[0] + ZEU[1] * np.sqrt(a_sum / count) + ZEU[2] * bb_sum / count)
    depth = means & (zeu > 0) & (zeu <= 250)
    out = []
    near = means & ((np.abs(zeu - 250) < 2.5) | (np.abs(zeu) < 0.5) | ~np.isfinite(zeu))
    if near.any():
        out.append(f"the fixture has {int(near.sum())} depths too near a bound to decide")
    rejected = int((means & ~depth).sum())
    if rejected != logged:
        out.append(f"{rejected} pixels have means but no depth in (0, 250] m; the step logged {logged}")
    if rejected == 0 or not depth.any():
        out.append("the fixture needs pixels with and without a depth")
    for name, got in (("L3_GPP", gpp), ("L3_NPP", npp)):
        if (got[~depth] != fill).any():
            out.append(f"{name}: {int((got[~depth] != fill).sum())} pixels without a depth are not fill")
    t, _ = product(l3p, 0)
    e, _ = product(l3p, 1)
    d, _ = product(l3p, 2)
    c, _ = product(l3, 1)
    t, e, d, c = (x.astype(np.float64) for x in (t, e, d, c))
    model = 0.66125 * (-0.013 * t ** 2 + 0.27 * t + 3.0) * e / (e + 4.1) * zeu * c * d
    far = depth & ~np.isclose(gpp, model, rtol=2e-3)
    if far.any():
        out.append(f"L3_GPP differs from the model at {int(far.sum())} pixels, e.g. {gpp[far][:3]} "
                   f"against {model[far][:3]}")
    return out


def geometric_day_length(lat, date):
    import ephem
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation = str(lat), "0", 0
    obs.pressure = 0
    obs.horizon = "0"
    obs.date = date + " 00:00"
    sun = ephem.Sun()
    rise = obs.next_rising(sun, use_center=True)
    setting = obs.next_setting(sun, start=rise, use_center=True)
    return (setting - rise) * 24.0


def run_dl(args):
    l3p, latfile, date = args
    year, month, day = (int(v) for v in date.split("/"))
    got, fill = product(l3p, 2)
    lat = np.fromfile(latfile, dtype="<f4").reshape(got.shape)
    out = compare("L3P_DL", got, day_length(lat, year, month, day, fill))
    for where in (np.argmin(lat), np.argmax(lat)):
        ephem_hours = geometric_day_length(float(lat.flat[where]), date)
        if abs(got.flat[where] - ephem_hours) > 0.15:
            out.append(f"L3P_DL at latitude {lat.flat[where]}: {got.flat[where]} h, ephem {ephem_hours:.4f} h")
    return out


def run_fill(args):
    path, product_id = args
    got, fill = product(path, int(product_id))
    left = int((got != fill).sum())
    return [f"product {product_id}: {left} pixels are not the fill value {fill}"] if left else []


def run_daylength(args):
    out, cases = args[0], args[1:]
    lines = []
    for case in cases:
        lat, date = case.split(",")
        lines.append(f"{geometric_day_length(lat, date):.4f}")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return []


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    out = {"pre": run_pre, "fgi": run_fgi, "wql": run_wql, "pp": run_pp, "zeu": run_zeu, "dl": run_dl,
           "fill": run_fill, "daylength": run_daylength}[mode](args)
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
