# Writes a coarse level-3 auxiliary source of the importers' layout holding
# one value everywhere, so every gridded pixel must come out as that value:
#   sst <path> <hundredths> <yyyy-mm-dd>: netCDF made by ncgen from CDL,
#       "analysed_sst" (time, lat, lon) int16 on 0.5 degree cells (720 x 320)
#   par <path> <value> <year> <day>: HDF4 made with pyhdf, "l3m_data" float32
#       on 1 degree cells (360 x 180), with the period attributes
import subprocess
import sys

kind, path = sys.argv[1:3]
if kind == "sst":
    import datetime
    value, date = int(sys.argv[3]), sys.argv[4]
    stop = (datetime.date.fromisoformat(date) + datetime.timedelta(days=1)).isoformat()
    columns, rows = 720, 320
    cells = ",\n".join(", ".join([str(value)] * columns) for _ in range(rows))
    cdl = f"""netcdf sst {{
dimensions:
 time = 1 ;
 lon = {columns} ;
 lat = {rows} ;
variables:
 short analysed_sst(time, lat, lon) ;
  analysed_sst:_FillValue = -32768s ;
 :start_date = "{date}" ;
 :start_time = "00:00:00" ;
 :stop_date = "{stop}" ;
 :stop_time = "00:00:00" ;
data:
 analysed_sst = {cells} ;
}}
"""
    with open(path + ".cdl", "w") as f:
        f.write(cdl)
    subprocess.run(["ncgen", "-k", "classic", "-o", path, path + ".cdl"], check=True)
elif kind == "par":
    from pyhdf.SD import SD, SDC
    import numpy as np
    value, year, day = float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    sd = SD(path, SDC.WRITE | SDC.CREATE)
    sds = sd.create("l3m_data", SDC.FLOAT32, (180, 360))
    sds[:] = np.full((180, 360), value, dtype=np.float32)
    sds.endaccess()
    for name, kind_, v in [("Start Year", SDC.INT16, year), ("Start Day", SDC.INT16, day),
                           ("Start Millisec", SDC.INT32, 0), ("End Year", SDC.INT16, year),
                           ("End Day", SDC.INT16, day + 1), ("End Millisec", SDC.INT32, 0)]:
        sd.attr(name).set(kind_, v)
    sd.end()
else:
    sys.exit(2)
