/*
 * Creates L2 data sets through the base class and, on request, copies the description text of a
 * usable source's header into the new one.
 */
#include "WvDataSet/WvDataSetL2.h"

#include "WvDataSet/WvProductIds.h"

#include <cstring>

IMPLEMENT_DYNAMIC(WvDataSetL2, WvDataSet)

WvDataSetL2::WvDataSetL2(int mode, const CString& configFolder) : WvDataSet(mode, configFolder, DATASET_L2) {}

int WvDataSetL2::CreateDataSet(int kind, int count, const int* ids, int startX, int startY,
                               int width, int height, WvDataSet* source, int copyHeader,
                               const double* fills, const CStringArray* names)
{
    if (!WvDataSet::CreateDataSet(kind, count, ids, startX, startY, width, height, source, fills, names))
        return 0;
    // Without a usable source there is nothing to copy, which is no error: the set has already
    // been created.
    if (!copyHeader || !source || !source->IsOK()) return 1;
    std::memcpy(GetHeaderFile()->description, source->GetHeaderFile()->description,
                sizeof GetHeaderFile()->description);
    return WriteFileAttr(1);
}
