#!/usr/bin/env python3
"""Opens an ENVI pair with GDAL and prints what GDAL reads as key=value
lines into the output file: envi_read.py OUT DATA_FILE EXPECTED.
EXPECTED holds the expected pixels, band after band, as little-endian
float64; values_equal tells whether GDAL's pixels are exactly these."""
import sys

import numpy
from osgeo import gdal, osr

out, path, expected = sys.argv[1:4]
gdal.UseExceptions()
ds = gdal.Open(path)
with open(out, "w") as f:
    print("driver=%s" % ds.GetDriver().ShortName, file=f)
    print("size=%dx%d" % (ds.RasterXSize, ds.RasterYSize), file=f)
    print("bands=%d" % ds.RasterCount, file=f)
    band = ds.GetRasterBand(1)
    print("type=%s" % gdal.GetDataTypeName(band.DataType), file=f)
    print("nodata=%s" % band.GetNoDataValue(), file=f)
    print("names=%s" % "|".join(ds.GetRasterBand(i + 1).GetDescription() for i in range(ds.RasterCount)), file=f)
    print("geotransform=%s" % ",".join("%g" % (v + 0.0) for v in ds.GetGeoTransform()), file=f)
    srs = osr.SpatialReference(wkt=ds.GetProjection()) if ds.GetProjection() else None
    print("proj4=%s" % (srs.ExportToProj4().strip() if srs else ""), file=f)
    pixels = numpy.stack([ds.GetRasterBand(i + 1).ReadAsArray().astype(numpy.float64)
                          for i in range(ds.RasterCount)])
    want = numpy.fromfile(expected, dtype="<f8").reshape(pixels.shape) if pixels.size else pixels
    print("values_equal=%d" % int(numpy.array_equal(pixels, want)), file=f)
