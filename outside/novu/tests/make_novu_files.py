"""Writes the three second-sensor files the reader tests open, each with a
2-D layer, a 3-D stack, an item that is no layer and a group or attributes.
Values are planted by formula so the test can recompute them:
  layer(y, x) = 10*y + x + 0.5 (float32), fill -999 at (0, 0)
  stack(l, y, x) = 100*l + 10*y + x (int16)
"""
import subprocess
import sys

import h5py
import numpy as np
from pyhdf.SD import SD, SDC

folder = sys.argv[1]
H, W, L = 3, 4, 2
layer = (10 * np.arange(H)[:, None] + np.arange(W)[None, :] + 0.5).astype(np.float32)
layer[0, 0] = -999
stack = (100 * np.arange(L)[:, None, None] + 10 * np.arange(H)[None, :, None]
         + np.arange(W)[None, None, :]).astype(np.int16)

with h5py.File(f"{folder}/sample.h5", "w") as f:
    g = f.create_group("geophysical")
    g.attrs["units"] = np.bytes_("mg m-3")
    g.attrs["version"] = np.int32(2)
    d = g.create_dataset("chlor_a", data=layer, fillvalue=np.float32(-999))
    d.attrs["_FillValue"] = np.float32(-999)
    d.attrs["long_name"] = np.bytes_("Chlorophyll")
    g.create_dataset("stack", data=stack)
    f.create_dataset("four_d", data=np.zeros((2, 2, 2, 2), np.uint8))

cdl = f"""netcdf sample {{
dimensions:
  layer = {L} ; y = {H} ; x = {W} ;
variables:
  float sst(y, x) ;
    sst:_FillValue = -999.f ;
    sst:units = "degC" ;
  short stack(layer, y, x) ;
  char title(x) ;
data:
  sst = {", ".join(str(v) for v in layer.ravel())} ;
  stack = {", ".join(str(v) for v in stack.ravel())} ;
  title = "abcd" ;

group: meta {{
  :platform = "NOAA-19" ;
  :orbit = 1234 ;
  variables:
    int flag(x) ;
  data:
    flag = 1, 2, 3, 4 ;
  }}
}}
"""
with open(f"{folder}/sample.cdl", "w") as out:
    out.write(cdl)
subprocess.run(["ncgen", "-k", "nc4", "-o", f"{folder}/sample.nc", f"{folder}/sample.cdl"], check=True)

sd = SD(f"{folder}/sample.hdf", SDC.WRITE | SDC.CREATE)
sd.sensor = "SeaWiFS"
chl = sd.create("chl", SDC.FLOAT32, (H, W))
chl.setfillvalue(-999.0)
chl[:] = layer
chl.units = "mg m-3"
chl.endaccess()
cube = sd.create("cube", SDC.INT16, (L, H, W))
cube[:] = stack
cube.endaccess()
sd.end()
