// Loading the values of an image item and computing its graticule.
#include "WvCommonObj/WvObjectTreeItem.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvUtil/WvMath.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Codes that LoadDataImage reports for the type of the stored values; they decide how LoadData
// reads the raw memory.
constexpr int kTypeUInt32 = 1;
constexpr int kTypeUInt8 = 5;
constexpr int kTypeFloat = 10;

void Extend(float v, float& minimum, float& maximum)
{
    if (v < minimum)
        minimum = v;
    if (v > maximum)
        maximum = v;
}

}  // namespace

// Returns the image, or the window of size edge at start, as floats and counts the caller as a
// holder; each non-null result needs one UnLoadData with release set. Float images are used in the
// memory LoadDataImage returned, other types are converted into m_ownBuffer. Null means no meta,
// an empty window, a failed read or allocation, or a buffer already loaded for a different
// request.
float* WvObjectTreeItem::LoadData(int statistics, int scaled, int start[2], int edge[2])
{
    // std::mutex is not recursive, so the error path below calls the meta directly; UnLoadData
    // would take the same lock again.
    std::lock_guard<std::mutex> lock(m_loadLock);
    if (!m_meta)
        return nullptr;
    const CSize dim = m_meta->GetDimSize();
    int s[2] = {start ? start[0] : 0, start ? start[1] : 0};
    int e[2] = {edge ? edge[0] : static_cast<int>(dim.cx), edge ? edge[1] : static_cast<int>(dim.cy)};
    // Only 32-bit integers are scaled, so for other types a differing flag still matches the
    // loaded buffer.
    const int scaledFlag = scaled ? 1 : 0;

    if (m_buffer) {
        // Every holder reads the same buffer: it must be the one asked for.
        if (s[0] != m_loadedStart[0] || s[1] != m_loadedStart[1] || e[0] != m_loadedEdge[0] ||
            e[1] != m_loadedEdge[1] || (m_dataType == kTypeUInt32 && scaledFlag != m_loadedScaled))
            return nullptr;
        ++m_holders;
        return m_buffer;
    }
    if (e[0] <= 0 || e[1] <= 0)
        return nullptr;
    const std::size_t n = static_cast<std::size_t>(e[0]) * static_cast<std::size_t>(e[1]);

    int dataType = -1;
    void* raw = m_meta->LoadDataImage(m_index, dataType, s, e);
    m_dataType = dataType;
    if (!raw)
        return nullptr;

    const float fill = m_meta->GetFillValue(m_index);
    float minimum = FLT_MAX, maximum = -FLT_MAX;
    // The mean and deviation come once per item, with the range when they can.
    const bool moments = statistics && !m_statisticsDone;
    // One slot per kPart values, rounded up: 2 * kPart + 1 values give 3 slots. It stays empty for
    // types other than float, which then take the single OfAll pass.
    std::vector<WvMoments> parts;
    if (dataType == kTypeFloat) {
        float* values = static_cast<float*>(raw);
        if (moments)
            parts.resize((n + WvMoments::kPart - 1) / WvMoments::kPart);
        // On every core, one pass: the range of a part, then of the parts,
        // is the range of all; a part's moments are taken while it is in
        // the cache and merged in order below.
        std::mutex merge;
        // The chunk size must stay kPart, because begin / kPart picks the slot for the moments;
        // with smaller chunks two of them would overwrite the same slot.
        platform::RunOnAllCores(static_cast<int64_t>(n), WvMoments::kPart, [&](platform::ChunkQueue& queue) {
            // Each worker keeps its own range, so the lock is taken once per worker and not for
            // every value.
            float lo = FLT_MAX, hi = -FLT_MAX;
            int64_t begin, end;
            while (queue.Next(begin, end)) {
                for (int64_t k = begin; k < end; ++k) {
                    if (values[k] == fill)
                        continue;
                    // values is the memory LoadDataImage returned, so non-finite numbers are
                    // replaced in place and every holder sees the zeros.
                    if (!std::isfinite(values[k]))
                        values[k] = 0.0f;
                    else if (statistics)
                        Extend(values[k], lo, hi);
                }
                if (moments)
                    parts[static_cast<std::size_t>(begin / WvMoments::kPart)] =
                        WvMoments::Of(values + begin, end - begin, fill);
            }
            const std::lock_guard<std::mutex> merged(merge);
            minimum = std::min(minimum, lo);
            maximum = std::max(maximum, hi);
        });
        m_buffer = values;
    } else {
        // Zero-initialised, so a type code that neither branch below handles yields zeros and not
        // stray memory.
        std::unique_ptr<float[]> converted(new (std::nothrow) float[n]());
        if (!converted) {
            m_meta->UnLoadDataImage(m_index);
            return nullptr;
        }
        float* out = converted.get();
        if (dataType == kTypeUInt32) {
            const auto* in = static_cast<const uint32_t*>(raw);
            float scale = 1.0f, offset = 0.0f;
            if (scaled)
                m_meta->GetScaleOffset(m_index, scale, offset);
            for (std::size_t k = 0; k < n; ++k) {
                // The fill test uses the stored number before scaling, so fill pixels keep their
                // value: with fill 0, scale 0.5 and offset 10, 0 stays 0 while 4 becomes 12.
                const float v = static_cast<float>(in[k]);
                out[k] = (!scaled || v == fill) ? v : v * scale + offset;
            }
        } else if (dataType == kTypeUInt8) {
            const auto* in = static_cast<const uint8_t*>(raw);
            for (std::size_t k = 0; k < n; ++k)
                out[k] = static_cast<float>(in[k]);
        }
        if (statistics)
            for (std::size_t k = 0; k < n; ++k)
                if (out[k] != fill)
                    Extend(out[k], minimum, maximum);
        // The converted copy replaces the raw image, which can go now; a float image has to stay
        // loaded because m_buffer points into it.
        m_meta->UnLoadDataImage(m_index);
        m_ownBuffer = std::move(converted);
        m_buffer = m_ownBuffer.get();
    }
    m_loadedStart[0] = s[0];
    m_loadedStart[1] = s[1];
    m_loadedEdge[0] = e[0];
    m_loadedEdge[1] = e[1];
    m_loadedScaled = scaledFlag;
    ++m_holders;

    if (statistics) {
        if (moments) {
            // Over every value but the fill, the zeros of non-finite floats
            // included; the range stays that of the finite values above.
            WvMoments all;
            if (parts.empty())
                all = WvMoments::OfAll(m_buffer, static_cast<int64_t>(n), fill);
            for (const WvMoments& part : parts)
                all.Merge(part);
            m_stddev = all.SampleStdDev();
            m_mean = all.Mean();
            m_statisticsDone = 1;
        }
        // A window of nothing but fill stores FLT_MAX and -FLT_MAX here, the same empty range the
        // constructor sets.
        m_min = minimum;
        m_max = maximum;
    }
    // Without statistics these repeat the range of an earlier load, or the constructor's empty
    // one.
    m_dataMin = m_min;
    m_dataMax = m_max;
    return m_buffer;
}

BOOL WvObjectTreeItem::UnLoadData(int release)
{
    std::lock_guard<std::mutex> lock(m_loadLock);
    // With release set, one hold is given up and the last one frees the buffer. Without it the
    // holds stay, and only the raw image of a converted type is dropped; a float image is left
    // alone since it may be in use as m_buffer.
    if (release) {
        if (m_holders > 0)
            --m_holders;
        if (m_holders == 0 && m_buffer) {
            if (m_dataType == kTypeFloat) {
                if (m_meta)
                    m_meta->UnLoadDataImage(m_index);
            } else {
                m_ownBuffer.reset();
            }
            m_buffer = nullptr;
        }
    } else if (m_dataType != kTypeFloat && m_meta) {
        m_meta->UnLoadDataImage(m_index);
    }
    return 1;
}

// Caches the physical values of the whole image, counted separately from LoadData; each non-null
// result needs one UnLoadPhysicalData.
float* WvObjectTreeItem::LoadPhysicalData()
{
    std::lock_guard<std::mutex> lock(m_loadLock);
    if (m_physical) {
        ++m_physicalHolders;
        return m_physical.get();
    }
    if (!m_meta)
        return nullptr;
    const CSize dim = m_meta->GetDimSize();
    if (dim.cx <= 0 || dim.cy <= 0)
        return nullptr;
    std::unique_ptr<float[]> values(new (std::nothrow) float[static_cast<std::size_t>(dim.cx) * dim.cy]);
    // m_physical is set only after a successful read, so a failed one leaves nothing for the next
    // call to hand out.
    if (!values || !m_meta->LoadPhysicalDataImage(m_index, values.get(), nullptr, nullptr))
        return nullptr;
    m_physical = std::move(values);
    m_physicalHolders = 1;
    return m_physical.get();
}

BOOL WvObjectTreeItem::UnLoadPhysicalData()
{
    std::lock_guard<std::mutex> lock(m_loadLock);
    if (m_physicalHolders > 0)
        --m_physicalHolders;
    if (m_physicalHolders == 0)
        m_physical.reset();
    return 1;
}

// ---- graticule ----

void WvObjectTreeItem::RemoveGridData()
{
    // The line counts are left alone here, so callers zero them as well; otherwise the getters
    // would report lines for missing tables.
    m_gridX.reset();
    m_gridY.reset();
    m_latLabels.reset();
    m_lonLabels.reset();
}

void WvObjectTreeItem::MakeGridData()
{
    if (!m_meta || !m_meta->GetDataSetObject())
        return;
    const CSize dim = m_meta->GetDimSize();
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // The helper takes the image size and spans pixels 0 .. size - 1 itself.
    WvUICommonObjUtil::GetRotateRange(m_angle, dim.cx, dim.cy, xMin, yMin, xMax, yMax);
    RemoveGridData();
    m_gridColumns = 0;
    m_gridRows = 0;

    const double lonSpacing = m_lonSpacing, latSpacing = m_latSpacing;
    // Is 1 when the first decimal of the spacing is 0, and is passed on to the label formatting: 5
    // gives 50 % 10 = 0 and so 1, while 2.5 gives 25 % 10 = 5 and so 0.
    const int lonWhole = static_cast<long long>(std::trunc(lonSpacing * 10)) % 10 == 0;
    const int latWhole = static_cast<long long>(std::trunc(latSpacing * 10)) % 10 == 0;

    float minLon = 1e38f, minLat = 1e38f, maxLon = -1e38f, maxLat = -1e38f;
    const int corners[4][2] = {{xMin, yMin}, {xMin, yMax}, {xMax, yMin}, {xMax, yMax}};
    for (const auto& c : corners) {
        float lon = 0, lat = 0;
        int x = c[0], y = c[1];
        m_meta->ConvertPixel2Degree(lon, lat, x, y, 1);
        minLon = std::min(minLon, lon);
        maxLon = std::max(maxLon, lon);
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
    }
    // Truncation drops the fraction and the spacing widens the upper end. With a spacing of 5,
    // 33.4 gives trunc(38.4) - 5 = 33 and 41.7 gives trunc(46.7) + 5 = 51, so rows is trunc(18 /
    // 5) + 1 = 4, at 33, 38, 43 and 48.
    minLat = static_cast<float>(std::trunc((minLat * 10 + latSpacing * 10) / 10) - latSpacing);
    minLon = static_cast<float>(std::trunc((minLon * 10 + lonSpacing * 10) / 10) - lonSpacing);
    maxLat = static_cast<float>(std::trunc((maxLat * 10 + latSpacing * 10) / 10) + latSpacing);
    maxLon = static_cast<float>(std::trunc((maxLon * 10 + lonSpacing * 10) / 10) + lonSpacing);

    const double columns = std::trunc((maxLon - minLon) / lonSpacing) + 1;
    const double rows = std::trunc((maxLat - minLat) / latSpacing) + 1;
    // A spacing that is no positive number, or far too fine for the image,
    // gives no graticule instead of an undefined count or a huge table.
    if (!(lonSpacing > 0) || !(latSpacing > 0) || !(columns >= 1) || !(rows >= 1) || columns > kMaxGridLines ||
        rows > kMaxGridLines)
        return;
    m_gridColumns = static_cast<int>(columns);
    m_gridRows = static_cast<int>(rows);
    const std::size_t cells = static_cast<std::size_t>(m_gridColumns) * m_gridRows;
    m_gridX.reset(new (std::nothrow) int[cells]);
    m_gridY.reset(new (std::nothrow) int[cells]);
    m_latLabels.reset(new (std::nothrow) CString[m_gridRows]);
    m_lonLabels.reset(new (std::nothrow) CString[m_gridColumns]);
    // Either all four tables exist or none does; the getters test only one pair and rely on that.
    if (!m_gridX || !m_gridY || !m_latLabels || !m_lonLabels) {
        RemoveGridData();
        m_gridColumns = 0;
        m_gridRows = 0;
        return;
    }
    for (int r = 0; r < m_gridRows; ++r)
        m_latLabels[r] = WvUICommonObjUtil::ConvDeg2Dms(static_cast<float>(r * latSpacing) + minLat, latWhole);
    for (int c = 0; c < m_gridColumns; ++c) {
        float lon = static_cast<float>(c * lonSpacing) + minLon;
        m_lonLabels[c] = WvUICommonObjUtil::ConvDeg2Dms(lon, lonWhole);
        for (int r = 0; r < m_gridRows; ++r) {
            float lat = static_cast<float>(r * latSpacing) + minLat;
            int x = 0, y = 0;
            m_meta->ConvertPixel2Degree(lon, lat, x, y, 0);
            // Both tables hold one row of crossings per latitude: with 6 columns, row 2 and column
            // 3 sit at index 15.
            m_gridX[static_cast<std::size_t>(r) * m_gridColumns + c] = x;
            m_gridY[static_cast<std::size_t>(r) * m_gridColumns + c] = y;
        }
    }
}

// Builds the tables on first use. count is the number of columns, while the array holds columns
// times rows entries; GetGridDataY reports the rows. The result is null if no graticule could be
// made.
int* WvObjectTreeItem::GetGridDataX(int& count)
{
    if (!m_gridX || !m_gridY)
        MakeGridData();
    count = m_gridColumns;
    return m_gridX.get();
}

int* WvObjectTreeItem::GetGridDataY(int& count)
{
    if (!m_gridX || !m_gridY)
        MakeGridData();
    count = m_gridRows;
    return m_gridY.get();
}

CString* WvObjectTreeItem::GetGridLabelX(int& count)
{
    if (!m_lonLabels || !m_latLabels)
        MakeGridData();
    // For labels count is the full array length, one label per column.
    count = m_gridColumns;
    return m_lonLabels.get();
}

CString* WvObjectTreeItem::GetGridLabelY(int& count)
{
    if (!m_lonLabels || !m_latLabels)
        MakeGridData();
    count = m_gridRows;
    return m_latLabels.get();
}
