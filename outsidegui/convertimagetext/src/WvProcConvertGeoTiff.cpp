#include "WvConvertImageText/WvProcConvertGeoTiff.h"

#include "WvConvertImageText/WvConvertWriters.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSet.h"
#include "WvDataSet/WvSGroup.h"
#include "WvUtil/WvLastError.h"

#include "platform/atomicfile.h"
#include "platform/syserror.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcConvertGeoTiff, WvProcessGUI)

namespace {

// GCTP's orthographic projection is spherical: it takes the sphere of
// radius 6370997 m whatever the sphere code says.
constexpr int kGctpOrthographic = 14;
constexpr double kGctpSphereRadius = 6370997.0;

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// The system's reason of the first failure GDAL reports while it lives:
// libtiff's later texts ("Error fetching directory count") come after
// errno has moved on. When none was kept, a file system left without room
// is the reason.
class DiskReason {
public:
    explicit DiskReason(std::string folder) : m_folder(std::move(folder)) { CPLPushErrorHandlerEx(&Keep, this); }
    ~DiskReason() { CPLPopErrorHandler(); }
    DiskReason(const DiskReason&) = delete;
    DiskReason& operator=(const DiskReason&) = delete;

    // ": <system text>", or "".
    std::string Suffix() const
    {
        if (!m_suffix.empty())
            return m_suffix;
        struct statvfs disk {};
        if (::statvfs(m_folder.c_str(), &disk) == 0 && disk.f_bavail == 0)
            return ": " + platform::SystemErrorText(ENOSPC);
        return {};
    }

private:
    static void CPL_STDCALL Keep(CPLErr type, CPLErrorNum number, const char* text)
    {
        auto* self = static_cast<DiskReason*>(CPLGetErrorHandlerUserData());
        if (type >= CE_Failure && self->m_suffix.empty())
            self->m_suffix = platform::DiskErrorSuffix();
        CPLDefaultErrorHandler(type, number, text);
    }

    std::string m_folder;
    std::string m_suffix;
};

// Packed degrees-minutes-seconds (DDDMMMSSS.SS) to degrees.
double UnpackDms(double packed)
{
    const double sign = packed < 0 ? -1.0 : 1.0;
    packed = std::fabs(packed);
    const double degrees = std::floor(packed / 1000000.0);
    const double minutes = std::floor((packed - degrees * 1000000.0) / 1000.0);
    const double seconds = packed - degrees * 1000000.0 - minutes * 1000.0;
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// Field types of the data-set library whose values are written as they
// are stored; every other type is written as physical 32-bit floats.
GDALDataType IntegerType(int dataType)
{
    switch (dataType) {
    case 4: return GDT_Int16;  // signed 8-bit: GeoTIFF's smallest signed type here
    case 5: return GDT_Byte;
    default: return GDT_Unknown;
    }
}

// One type for the file: the images' own integer type when they all share
// it, else 32-bit float, which holds every such integer exactly.
GDALDataType FileType(const std::vector<WvObjectTreeItem*>& items)
{
    const WvDataSet* set = items[0]->GetMeta()->GetDataSetObject();
    const int first = set->GetImageDataType(items[0]->GetIndex());
    for (WvObjectTreeItem* item : items)
        if (set->GetImageDataType(item->GetIndex()) != first)
            return GDT_Float32;
    const GDALDataType integer = IntegerType(first);
    return integer == GDT_Unknown ? GDT_Float32 : integer;
}

// GeoTIFF holds one "no data" value for all bands: the shared fill value,
// else the first floating-point image's; other images' fill pixels are
// written as it.
float NoDataValue(const std::vector<WvObjectTreeItem*>& items)
{
    const WvDataSet* set = items[0]->GetMeta()->GetDataSetObject();
    for (WvObjectTreeItem* item : items)
        if (IntegerType(set->GetImageDataType(item->GetIndex())) == GDT_Unknown)
            return item->GetFillValue();
    return items[0]->GetFillValue();
}

// Writes one image; pixels of `fill` become `noData`. `rows` is scratch.
bool WriteBand(GDALRasterBand* band, const float* values, CSize size, float fill, float noData, std::vector<float>& rows)
{
    if (fill == noData)
        return band->RasterIO(GF_Write, 0, 0, size.cx, size.cy, const_cast<float*>(values), size.cx, size.cy,
                              GDT_Float32, 0, 0) == CE_None;
    // The image's own fill becomes the file's "no data", a band of rows at
    // a time, so the loaded image is not copied whole.
    constexpr int kRows = 256;
    const std::size_t width = static_cast<std::size_t>(size.cx);
    rows.resize(width * kRows);
    for (int first = 0; first < size.cy; first += kRows) {
        const int count = std::min(kRows, static_cast<int>(size.cy) - first);
        const float* in = values + width * static_cast<std::size_t>(first);
        const std::size_t n = width * static_cast<std::size_t>(count);
        for (std::size_t k = 0; k < n; ++k)
            rows[k] = in[k] == fill ? noData : in[k];
        if (band->RasterIO(GF_Write, 0, first, size.cx, count, rows.data(), size.cx, count, GDT_Float32, 0, 0) !=
            CE_None)
            return false;
    }
    return true;
}

}  // namespace

WvProcConvertGeoTiff::WvProcConvertGeoTiff(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Convert To Geo-Tiff]";
}

WvProcConvertGeoTiff::~WvProcConvertGeoTiff() { DestroyForDeletion(); }

std::string WvProcConvertGeoTiff::ProjectionWkt(int projCode, int zoneCode, int sphereCode, const double* projParm)
{
    OGRSpatialReference srs;
    OGRErr made = OGRERR_NONE;
    if (projCode == kGctpOrthographic) {
        made = srs.SetGeogCS("GCTP sphere", "GCTP sphere", "GCTP sphere", kGctpSphereRadius, 0.0);
        if (made == OGRERR_NONE)
            made = srs.SetOrthographic(UnpackDms(projParm[5]), UnpackDms(projParm[4]), projParm[6], projParm[7]);
    } else {
        double parms[15] = {};
        std::memcpy(parms, projParm, 13 * sizeof(double));
        made = srs.importFromUSGS(projCode, zoneCode, parms, sphereCode);
    }
    char* wkt = nullptr;
    if (made != OGRERR_NONE || srs.exportToWkt(&wkt) != OGRERR_NONE) {
        CPLFree(wkt);
        return {};
    }
    std::string text = wkt;
    CPLFree(wkt);
    return text;
}

void WvProcConvertGeoTiff::SetData(const WvGeoTiffRequest& request)
{
    m_pHeader = request.header;
    m_strPath = request.path;
    m_bands.RemoveAll();
    m_bands.Add(request.band);
    m_wkt.clear();
    WvObjectHDFMeta* meta = m_pHeader ? m_pHeader->GetMeta() : nullptr;
    tagHDFPROJ_S projection{};
    if (!meta || !meta->GetDataSetObject() || !meta->GetDataSetObject()->GetProjection(&projection) ||
        projection.xDim <= 0 || projection.yDim <= 0)
        return;
    m_wkt = ProjectionWkt(projection.projCode, projection.zoneCode, projection.sphereCode, projection.projParm);
    // The corners are the outer edges of the window's corner pixels.
    const double dx = (projection.lowRight[0] - projection.upLeft[0]) / projection.xDim;
    const double dy = (projection.lowRight[1] - projection.upLeft[1]) / projection.yDim;
    const double transform[6] = {projection.upLeft[0], dx, 0.0, projection.upLeft[1], 0.0, dy};
    std::memcpy(m_transform, transform, sizeof transform);
}

int WvProcConvertGeoTiff::Calculate()
{
    if (m_wkt.empty()) {
        SendErrorMessage(RESULT_FAILED, "The file has no map projection that GeoTIFF can hold.");
        return 0;
    }
    const std::vector<WvObjectTreeItem*> items = WvConvertWriters::ResolveBands(m_pHeader, m_bands);
    if (items.empty()) {
        SendErrorMessage(RESULT_FAILED, WvUtil_GetLastError());
        return 0;
    }
    const CSize size = m_pHeader->GetMeta()->GetDimSize();
    platform::StagedFile staged(m_strPath.GetString());
    if (staged.Error() != 0) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR,
                         CString("Cannot write ") + m_strPath + ": " +
                             platform::WriteFailureReason(m_strPath.str(), staged.Error()).c_str());
        return 0;
    }
    GDALAllRegister();
    // GDAL names the file it writes, the staged one; the user knows the output.
    const auto gdalError = [&staged] { return CString(staged.AsTarget(CPLGetLastErrorMsg())); };
    const DiskReason disk(std::filesystem::path(staged.TempPath()).parent_path().string());
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "BIGTIFF", "IF_SAFER");
    const GDALDataType type = FileType(items);
    std::unique_ptr<GDALDataset, DatasetCloser> out(
        driver ? driver->Create(staged.TempPath().c_str(), size.cx, size.cy, static_cast<int>(items.size()), type,
                                options)
               : nullptr);
    CSLDestroy(options);
    if (!out) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, CString("Cannot write ") + m_strPath + ": " + gdalError() +
                                                       disk.Suffix());
        return 0;
    }
    out->SetProjection(m_wkt.c_str());
    out->SetGeoTransform(m_transform);
    const float noData = NoDataValue(items);
    out->GetRasterBand(1)->SetNoDataValue(noData);
    CPLErrorReset();
    int written = 0;
    std::vector<float> rows;
    const int ok = WvConvertWriters::ForEachBandValues(items, [&](WvObjectTreeItem* item, const float* values) {
        GDALRasterBand* band = out->GetRasterBand(written + 1);
        band->SetDescription(item->GetImageName().GetString());
        if (!WriteBand(band, values, size, item->GetFillValue(), noData, rows)) {
            WvUtil_SetLastError("Cannot write %s: %s%s", m_strPath.GetString(), gdalError().GetString(),
                                disk.Suffix().c_str());
            return 0;
        }
        ++written;
        SendProgress(100.0f * static_cast<float>(written) / static_cast<float>(items.size()), item->GetImageName());
        return 1;
    });
    if (!ok) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, WvUtil_GetLastError());
        return 0;
    }
    // The last directory is written at the close: its failure counts too.
    out->FlushCache();
    out.reset();
    if (CPLGetLastErrorType() >= CE_Failure) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR,
                         CString("Cannot write ") + m_strPath + ": " + gdalError() + disk.Suffix().c_str());
        return 0;
    }
    if (const int error = staged.Commit(); error != 0) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR,
                         CString("Cannot write ") + m_strPath + ": " +
                             platform::WriteFailureReason(m_strPath.str(), error).c_str());
        return 0;
    }
    return 1;
}
