/*
 * Reads a band of an L1B file as physical values by turning the band id into an image index and
 * reading that image with scaling on.
 */
#include "WvDataSet/WvDataSetL1B.h"

#include "DataSetImpl.h"
#include "WvDataSet/WvProductIds.h"

IMPLEMENT_DYNAMIC(WvDataSetL1B, WvDataSet)

WvDataSetL1B::WvDataSetL1B(int mode) : WvDataSet(mode, CString(), DATASET_L1B) {}

int WvDataSetL1B::ReadProductPhy(float* out, int band, int* start, int* edge, int)
{
    const int image = GetImageIndex(band);
    if (image < 0) return m_impl->Fail("%s holds no band %d", m_impl->path.c_str(), band);
    return ReadFileImagePhy(out, image, start, edge, 1);
}
