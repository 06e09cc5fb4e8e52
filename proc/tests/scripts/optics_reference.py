#!/usr/bin/env python3
"""Reference values of the optical products, in double precision, written
from the published algorithms and nothing of the project's code:

  qaa R412 R443 R490 R555 R670
      The quasi-analytical algorithm, version 5 (Lee, Lubac, Werdell and
      Arnone 2009), step by step: red-band check, rrs, u, chi, a(555),
      bbp(555), eta, bb and a of the five bands. As the imager's processing
      always did, chi takes the above-surface reflectances.
  mueller RATIO        Kd(490) = 0.016 + 0.15645 (Lw490 / Lw555)^-1.5401  (Mueller 2000)
  morel CHL            Kd(490) = 0.0166 + 0.07242 CHL^0.68955  (Morel et al. 2007)
  lee THETA A BB       Kd = (1 + 0.005 theta) a + 4.18 (1 - 0.52 exp(-10.8 a)) bb
                       (Lee et al. 2005), theta in degrees; then the same
                       with theta in radians
  vis KD               13.175 - 27.498 Kd

usage: optics_reference.py OUT IN  (one case a line in IN, its values a line in OUT)
"""
import math
import sys

WAVELENGTH = [412.0, 443.0, 490.0, 555.0, 670.0]
BBW = [0.003272, 0.002421, 0.001568, 0.0009394, 0.0004261]  # pure sea water
AW555 = 0.032599
G0, G1 = 0.08945, 0.1247
H0, H1, H2 = -1.146, -1.366, -0.469


def qaa(rrs_above):
    r = list(rrs_above)
    replaced = 0
    if r[4] > 20.0 * r[3] ** 1.5 or r[4] < 0.9 * r[3] ** 1.7:
        r[4] = 1.27 * r[3] ** 1.47 + 0.00018 * (r[2] / r[3]) ** -3.19
        replaced = 1
    rrs = [x / (0.52 + 1.7 * x) for x in r]
    u = [(math.sqrt(G0 * G0 + 4.0 * G1 * x) - G0) / (2.0 * G1) for x in rrs]
    chi = math.log10((r[1] + r[2]) / (r[3] + 5.0 * r[4] / r[2] * r[4]))
    a555 = AW555 + 10.0 ** (H0 + H1 * chi + H2 * chi * chi)
    bbp555 = u[3] * a555 / (1.0 - u[3]) - BBW[3]
    eta = 2.0 * (1.0 - 1.2 * math.exp(-0.9 * rrs[1] / rrs[3]))
    bb = [bbp555 * (WAVELENGTH[3] / w) ** eta + BBW[i] for i, w in enumerate(WAVELENGTH)]
    a = [(1.0 - u[i]) * bb[i] / u[i] for i in range(5)]
    return [replaced, r[4]] + rrs + u + [chi, a555, bbp555, eta] + a + bb


def lee(theta, a, bb, angle):
    return (1.0 + 0.005 * angle(theta)) * a + 4.18 * (1.0 - 0.52 * math.exp(-10.8 * a)) * bb


def case(words):
    kind, values = words[0], [float(w) for w in words[1:]]
    if kind == "qaa":
        return qaa(values)
    if kind == "mueller":
        return [0.016 + 0.15645 * values[0] ** -1.5401]
    if kind == "morel":
        return [0.0166 + 0.07242 * values[0] ** 0.68955]
    if kind == "lee":
        return [lee(*values, lambda t: t), lee(*values, math.radians)]
    if kind == "vis":
        return [13.175 - 27.498 * values[0]]
    raise SystemExit("unknown case " + kind)


if __name__ == "__main__":
    out, src = sys.argv[1:3]
    with open(src) as cases, open(out, "w") as results:
        for line in cases:
            if line.strip():
                results.write(" ".join(repr(v) for v in case(line.split())) + "\n")
