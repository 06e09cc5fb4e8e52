// Questions about a product file that need no open data set.
#pragma once

#include <platform/cstring.h>

#include <vector>

class WvDataSetUtil {
public:
    // 1 for a level-1B family file, 2 for a level-2/3 file, 0 for anything else.
    static int ReadDataSetType(const CString& path);
    // The same, and when 0 why in error, from the one open that looked:
    // the reason the file is refused, or that it holds no kind of the system.
    static int ReadDataSetType(const CString& path, CString& error);
    // The data-set kind (sub-type) of the file; -1 when it is no product file.
    static int ReadDataSetTypeSub(const CString& path);
    // Why an existing HDF5 file is refused before anything reads it: its
    // name and what the check in a process of its own found damaged (a
    // crash, a stall, an inconsistency). Empty when it may be read, and for
    // a missing file or one HDF5 does not open at all, whose opens fail in
    // their own words.
    static CString CheckProductFile(const CString& path);
    // CheckProductFile for the file open on descriptor, which path named
    // when it was opened: the check reads that file, whatever the path
    // names by now, and the caller reads that file too.
    static CString CheckOpenedProductFile(const CString& path, int descriptor);
    // Starts the check of the next product file ahead, so that opening the
    // file the user picks does not wait for the checker to load; for
    // programs that open files on the user's demand, once at their start.
    static void PrepareProductCheck();
    // The field names of the catalogued products of a kind, by ascending
    // product id; empty for a kind without products.
    static std::vector<CString> GetImageNames(int subType);
    // The product ids of the family of a kind's product, in band order: a
    // band family's every band, a product of its own alone; empty for an
    // id the kind lacks.
    static std::vector<int> GetProductTypeList(int subType, int productId);
    // The name a file is recorded by as an input: its name without folder.
    static CString GetFileTokenName(const CString& path);
    // Projected easting and northing in metres of (lon, lat) degrees under a
    // GCTP projection (code, zone, 13 parameters, sphere code), so a grid
    // can be centred on a point by negating them into the false easting and
    // northing. Nonzero on success.
    static int GetProjOffset(int projCode, int zoneCode, const double* projParm, int sphereCode,
                             double lon, double lat, double& easting, double& northing);
};
