#include "WvDataSet/WvDataSetUtil.h"

#include "FileNames.h"
#include "He5File.h"
#include "ProductCatalog.h"
#include "ProductCheck.h"

#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/WvProjTALV.h"

using namespace dataset;

std::vector<CString> WvDataSetUtil::GetImageNames(int subType)
{
    std::vector<CString> names;
    for (const auto& product : dataset::KindProducts(subType))
        names.emplace_back(product.name.c_str());
    return names;
}

namespace {

// The kind the file holds, -1 with why in error when none: the open's own
// reason, the read's own for a kind that cannot be read, or that the file
// opened holds no kind of the system.
int KindOf(const CString& path, std::string& error)
{
    auto file = He5File::Open(path.str(), He5File::Access::ReadOnly, error);
    if (!file) return -1;
    int32_t kind = -1;
    if (file->HasAttr("", "DataSetTypeSub") && !file->ReadInts("", "DataSetTypeSub", &kind, 1, error)) return -1;
    if (FindKind(kind)) return kind;
    error = "Not a VEXA L1B/L2/L3 product file (unknown data-set type).";
    return -1;
}

}  // namespace

int WvDataSetUtil::ReadDataSetTypeSub(const CString& path)
{
    std::string error;
    return KindOf(path, error);
}

CString WvDataSetUtil::CheckProductFile(const CString& path)
{
    return CString(RefusalText(path.str(), CheckFile(path.str())).c_str());
}

CString WvDataSetUtil::CheckOpenedProductFile(const CString& path, int descriptor)
{
    return CString(RefusalText(path.str(), CheckFile(path.str(), descriptor)).c_str());
}

void WvDataSetUtil::PrepareProductCheck() { dataset::PrepareProductCheck(); }

int WvDataSetUtil::ReadDataSetType(const CString& path)
{
    CString error;
    return ReadDataSetType(path, error);
}

int WvDataSetUtil::ReadDataSetType(const CString& path, CString& error)
{
    std::string why;
    const KindInfo* info = FindKind(KindOf(path, why));
    if (info == nullptr) error = why.c_str();
    return info ? info->setType : 0;
}

CString WvDataSetUtil::GetFileTokenName(const CString& path)
{
    return CString(FileNameOf(path.str()));
}

int WvDataSetUtil::GetProjOffset(int projCode, int zoneCode, const double* projParm, int sphereCode,
                                 double lon, double lat, double& easting, double& northing)
{
    if (!projParm) return 0;
    // A grid of one-metre cells wider than the earth, centred on the
    // origin: HDF-EOS5's fractional grid position is then the projected
    // metres shifted by half the grid (northing counted downwards).
    constexpr long kCells = 100000000;
    constexpr double kHalf = kCells / 2;
    double parm[13];
    for (int i = 0; i < 13; ++i) parm[i] = projParm[i];
    double upLeft[2] = {-kHalf, kHalf};
    double lowRight[2] = {kHalf, -kHalf};
    long row = -1, col = -1;
    double x = 0.0, y = 0.0;
    if (WvProjTALV::HE5_GDll2ij(projCode, zoneCode, parm, sphereCode, kCells, kCells, upLeft,
                                lowRight, 1, &lon, &lat, &row, &col, &x, &y) != 0)
        return 0;
    easting = x - kHalf;
    northing = kHalf - y;
    return 1;
}

std::vector<int> WvDataSetUtil::GetProductTypeList(int subType, int productId)
{
    const WvProductId::Row* row = WvProductId::Find(subType, productId);
    std::vector<int> ids;
    for (int k = 0; row != nullptr && k < row->count; ++k)
        ids.push_back(row->firstId + k);
    return ids;
}
