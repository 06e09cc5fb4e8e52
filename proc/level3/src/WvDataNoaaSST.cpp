#include "WvProc/WvDataNoaaSST.h"

#include "SourceCheck.h"

#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetUtil.h"
#include "WvHdfEos/WvHdf4.h"
#include "WvHdfEos/SdFile.h"
#include "WvHdfEos/WvProjTALV.h"

#include <platform/contained.h>

#include <mfhdf.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <strings.h>

namespace {

constexpr int kMercator = 5;    // GCTP codes
constexpr int kGeographic = 0;
constexpr int kZone = 52;
constexpr int kSphere = 12;
constexpr double kEarthRadius = 6378140.0;
constexpr double kGeographicCell = 0.011;  // degrees
// Largest grid accepted: far beyond any regional product.
constexpr int64_t kMaxCells = int64_t{1} << 28;

bool IsByteType(int32 type)
{
    return type == DFNT_UINT8 || type == DFNT_INT8 || type == DFNT_UCHAR8 || type == DFNT_CHAR8;
}

// Reads attribute `name` of `id` when it has one of the types and at most
// `maxCount` values of `valueBytes` bytes each.
bool ReadAttribute(int32 id, const char* name, bool (*typeOk)(int32), int32 maxCount,
                   size_t valueBytes, void* value)
{
    const int32 index = SDfindattr(id, name);
    if (index == FAIL) return false;
    char attrName[H4_MAX_NC_NAME + 1] = {};
    int32 type = 0, count = 0;
    return SDattrinfo(id, index, attrName, &type, &count) != FAIL && typeOk(type) && count >= 1 &&
           count <= maxCount && static_cast<size_t>(DFKNTsize(type)) == valueBytes &&
           SDreadattr(id, index, value) != FAIL;
}

bool ReadDouble(int32 id, const char* name, double& value)
{
    return ReadAttribute(id, name, [](int32 type) { return type == DFNT_FLOAT64; }, 1,
                         sizeof value, &value);
}

// What the contained reading hands back, ahead of the data set's bytes.
struct Source {
    char projection[64];
    double centreLat, centreLon, scale, offset;
    int32 rows, columns;
    unsigned char fillByte;
};

const platform::ContainLimits kLimits {std::uint64_t {1} << 30, 120};

// The attributes and the bytes of "mcsst", in the contained child: no lock
// (the child has one thread; a lock another thread held when it was forked
// would never be released in it).
bool ReadSource(const char* path, Source& source, unsigned char* bytes)
{
    SdFile file(path);
    if (!file.IsOpen()) return false;
    source = Source {};
    if (!ReadAttribute(file.Id(), "projection_name",
                       [](int32 type) { return type == DFNT_CHAR8 || type == DFNT_UCHAR8; }, 63, 1,
                       source.projection) ||
        !ReadDouble(file.Id(), "center_lat", source.centreLat) ||
        !ReadDouble(file.Id(), "center_lon", source.centreLon))
        return false;

    if (!file.Select("mcsst")) return false;
    char sdsName[H4_MAX_NC_NAME + 1] = {};
    int32 rank = 0, type = 0, attributes = 0;
    int32 dims[H4_MAX_VAR_DIMS] = {};
    if (SDgetinfo(file.Sds(), sdsName, &rank, dims, &type, &attributes) == FAIL || rank != 2 ||
        !IsByteType(type) || dims[0] <= 0 || dims[1] <= 0 ||
        static_cast<int64_t>(dims[0]) * dims[1] > kMaxCells)
        return false;
    if (!ReadAttribute(file.Sds(), "_FillValue", IsByteType, 1, 1, &source.fillByte) ||
        !ReadDouble(file.Sds(), "scale_factor", source.scale) ||
        !ReadDouble(file.Sds(), "add_offset", source.offset))
        return false;
    int32 start[2] = {0, 0};
    int32 edge[2] = {dims[0], dims[1]};
    if (SDreaddata(file.Sds(), start, nullptr, edge, bytes) == FAIL || !file.Close()) return false;
    source.rows = dims[0];
    source.columns = dims[1];
    return true;
}

}  // namespace

WvDataNoaaSST::WvDataNoaaSST() = default;
WvDataNoaaSST::~WvDataNoaaSST() = default;

int WvDataNoaaSST::ReadData(CString path, float fill)
{
    m_fill = fill;
    m_grid.clear();
    // A damaged layout crashes the HDF4 library inside SDstart: the layout
    // is checked first, and the library reads in a contained child, into
    // memory shared with it (pages are taken only as the child fills them).
    std::string why;
    if (!sourcecheck::CheckHdf4(path.str(), &why)) {
        WvProcLog("NOAA SST %s %s", path.GetString(), why.c_str());
        return 0;
    }
    platform::SharedMemory shared(sizeof(Source) + static_cast<size_t>(kMaxCells));
    if (!shared.Data()) return 0;
    auto* const source = static_cast<Source*>(shared.Data());
    unsigned char* const bytes = static_cast<unsigned char*>(shared.Data()) + sizeof(Source);
    WvHdf4::Start();
    const platform::ContainedRun run =
        platform::RunContained([&](const auto&) { return ReadSource(path.GetString(), *source, bytes); }, kLimits);
    if (!run.done) {
        if (!run.failure.empty()) WvProcLog("NOAA SST %s: reading %s", path.GetString(), run.failure.c_str());
        return 0;
    }
    std::vector<float> grid;
    try {
        grid.resize(static_cast<size_t>(source->rows) * static_cast<size_t>(source->columns));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_projection = strcasecmp(source->projection, "rectangular") == 0 ? PROJ_GEOGRAPHIC : PROJ_MERCATOR;
    m_rows = source->rows;
    m_columns = source->columns;
    m_scale = static_cast<float>(source->scale);
    m_offset = static_cast<float>(source->offset);
    m_centreLat = static_cast<float>(source->centreLat);
    m_centreLon = static_cast<float>(source->centreLon);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = bytes[i] == source->fillByte ? m_fill : static_cast<float>(bytes[i]) * m_scale + m_offset;
    m_grid.swap(grid);
    return 1;
}

int WvDataNoaaSST::ConvertToOrthographic(int width, int height, float* latitude, float* longitude,
                                         float* out)
{
    return m_projection == PROJ_MERCATOR ? Mercat2Ortho(width, height, latitude, longitude, out)
                                         : Geographic2Otho(width, height, latitude, longitude, out);
}

int WvDataNoaaSST::Mercat2Ortho(int width, int height, float* latitude, float* longitude, float* out)
{
    double parm[13] = {};
    parm[0] = parm[1] = kEarthRadius;
    parm[4] = WvProjTALV::PackedDms(m_centreLon);
    parm[5] = WvProjTALV::PackedDms(m_centreLat);
    // False easting and northing that put the centre at the origin.
    double easting = 0, northing = 0;
    if (!WvDataSetUtil::GetProjOffset(kMercator, kZone, parm, kSphere, m_centreLon, m_centreLat,
                                      easting, northing))
        return 0;
    parm[6] = -easting;
    parm[7] = -northing;
    const int halfColumns = m_columns / 2, halfRows = m_rows / 2;
    double upLeft[2] = {-m_cellWidth * halfColumns, m_cellHeight * static_cast<double>(halfRows)};
    double lowRight[2] = {m_cellWidth * static_cast<double>(halfColumns), -m_cellHeight * halfRows};
    return Resample(kMercator, parm, upLeft, lowRight, true, width, height, latitude, longitude, out);
}

int WvDataNoaaSST::Geographic2Otho(int width, int height, float* latitude, float* longitude,
                                   float* out)
{
    double parm[13] = {};
    const double halfWidth = (m_columns / 2) * kGeographicCell;
    const double halfHeight = (m_rows / 2) * kGeographicCell;
    double upLeft[2] = {WvProjTALV::PackedDms(m_centreLon - halfWidth),
                        WvProjTALV::PackedDms(m_centreLat + halfHeight)};
    double lowRight[2] = {WvProjTALV::PackedDms(m_centreLon + halfWidth),
                          WvProjTALV::PackedDms(m_centreLat - halfHeight)};
    return Resample(kGeographic, parm, upLeft, lowRight, false, width, height, latitude, longitude,
                    out);
}

int WvDataNoaaSST::Resample(int projCode, double* projParm, double* upLeft, double* lowRight,
                            bool fractional, int width, int height, const float* latitude,
                            const float* longitude, float* out)
{
    if (m_grid.empty() || width <= 0 || height <= 0 || !latitude || !longitude || !out) return 0;
    std::vector<double> lon, lat, x, y;
    std::vector<long> row, col;
    try {
        for (auto* v : {&lon, &lat, &x, &y}) v->resize(static_cast<size_t>(width));
        row.resize(static_cast<size_t>(width));
        col.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        WvProcLog("WvDataNoaaSST::ConvertToOrthographic()() [Failed to memory assignment.]");
        return 0;
    }
    for (int i = 0; i < height; ++i) {
        const size_t first = static_cast<size_t>(i) * width;
        for (int j = 0; j < width; ++j) {
            lon[j] = longitude[first + j];
            lat[j] = latitude[first + j];
        }
        std::fill(row.begin(), row.end(), -1L);
        std::fill(col.begin(), col.end(), -1L);
        std::fill(x.begin(), x.end(), -1.0);
        std::fill(y.begin(), y.end(), -1.0);
        // Points HDF-EOS5 cannot place keep -1 and end as fill.
        WvProjTALV::HE5_GDll2ij(projCode, kZone, projParm, kSphere, m_columns, m_rows, upLeft,
                                lowRight, width, lon.data(), lat.data(), row.data(), col.data(),
                                x.data(), y.data());
        // Whole cells by flooring: the library's own whole positions truncate
        // toward zero and put points up to a cell outside into the first row
        // or column.
        for (int j = 0; j < width; ++j) {
            const double px = fractional ? x[j] : std::floor(x[j]);
            const double py = fractional ? y[j] : std::floor(y[j]);
            out[first + j] = Interpolate(px, py);
        }
    }
    return 1;
}

float WvDataNoaaSST::Interpolate(double x, double y) const
{
    // Compared as doubles: a position beyond int's range (a centre off the
    // Earth) must not reach the conversion. The last column and row have no
    // right or lower neighbour.
    if (!(x >= 0.0 && x < m_columns - 1.0) || !(y >= 0.0 && y < m_rows - 1.0)) return m_fill;
    const int c = static_cast<int>(x), r = static_cast<int>(y);
    const float fx = static_cast<float>(x - c), fy = static_cast<float>(y - r);
    const auto blend = [this](float a, float b, float f) {
        const bool va = a != m_fill, vb = b != m_fill;
        if (va && vb) return a + (b - a) * f;
        return va ? a : vb ? b : m_fill;
    };
    const float* upper = m_grid.data() + static_cast<size_t>(r) * m_columns + c;
    const float* lower = upper + m_columns;
    return blend(blend(upper[0], upper[1], fx), blend(lower[0], lower[1], fx), fy);
}
