/*
 * Holds a table of floats over band, day and latitude and interpolates in it. SetSize shapes the
 * three axes and the value array together, and ReadTable and ReadSourceTxt call it before filling
 * them. The values lie in one array with latitude running fastest, then day, then band. The GetPAR
 * overloads with float arguments interpolate over one axis and call the next overload for the
 * others, down to the stored values.
 */
#include "WvProc/WvDataParTable.h"

#include "WvProc/WvProcLog.h"

// The bidirectional tables' file form is this table's as well.
#include "../../atmcorr/src/BFTableFile.h"

#include <new>

namespace {

constexpr const char* kFileName = "PAR_TABLE";

// Gives -1 for an index outside the axis, which also covers an empty table.
float At(const std::vector<float>& axis, int index)
{
    return index >= 0 && index < static_cast<int>(axis.size()) ? axis[index] : -1.0f;
}

}  // namespace

WvDataParTable::WvDataParTable() = default;
WvDataParTable::~WvDataParTable() = default;

int WvDataParTable::SetSize(int bands, int days, int latitudes)
{
    const auto fail = [] {
        WvProcLog("WvDataParTable::SetSize()() [Failed to memory assignment.]");
        return 0;
    };
    // The product is taken in 64 bits, since counts that each fit an int can overflow together:
    // 2000 x 2000 x 2000 is 8 billion.
    if (bands <= 0 || days <= 0 || latitudes <= 0 || bands > bftable::kMaxAxisCount ||
        days > bftable::kMaxAxisCount || latitudes > bftable::kMaxAxisCount ||
        static_cast<uint64_t>(bands) * static_cast<uint64_t>(days) * static_cast<uint64_t>(latitudes) >
            bftable::kMaxValueCount)
        return fail();
    try {
        // All four arrays are allocated before a member changes, so running out of memory leaves
        // the old table whole. The new ones start as zeros.
        std::vector<float> b(bands), d(days), l(latitudes),
            v(static_cast<size_t>(bands) * days * latitudes);
        m_bands.swap(b);
        m_days.swap(d);
        m_latitudes.swap(l);
        m_values.swap(v);
    } catch (const std::bad_alloc&) {
        return fail();
    }
    m_bandCount = bands;
    m_dayCount = days;
    m_latCount = latitudes;
    return 1;
}

int WvDataParTable::ReadTable(CString folder)
{
    int32_t counts[3] = {};
    const std::vector<float> payload = bftable::Read(bftable::JoinPath(folder.GetString(), kFileName), counts);
    if (payload.empty() || !SetSize(counts[0], counts[1], counts[2])) return 0;
    auto at = payload.begin();
    // The order must match the one in WriteTable. For counts 1, 365 and 6 the payload is 1 + 365 +
    // 6 + 2190 = 2562 floats.
    for (std::vector<float>* array : {&m_bands, &m_days, &m_latitudes, &m_values}) {
        std::copy(at, at + static_cast<std::ptrdiff_t>(array->size()), array->begin());
        at += static_cast<std::ptrdiff_t>(array->size());
    }
    return 1;
}

int WvDataParTable::WriteTable(CString folder)
{
    if (m_values.empty()) return 0;
    const int32_t counts[3] = {m_bandCount, m_dayCount, m_latCount};
    return bftable::Write(bftable::JoinPath(folder.GetString(), kFileName), counts,
                          {m_bands, m_days, m_latitudes, m_values})
               ? 1
               : 0;
}

int WvDataParTable::ReadSourceTxt(CString)
{
    constexpr int kDays = 365, kLatitudes = 6;
    if (!SetSize(1, kDays, kLatitudes)) return 0;
    m_bands[0] = 490.0f;
    // Index 0 holds day 1, so a day's index is one less than its value.
    for (int d = 0; d < kDays; ++d) m_days[d] = static_cast<float>(d + 1);
    for (int l = 0; l < kLatitudes; ++l) m_latitudes[l] = 15.0f * l;
    std::fill(m_values.begin(), m_values.end(), 0.1f);
    return 1;
}

float WvDataParTable::GetBand(int index) const { return At(m_bands, index); }
float WvDataParTable::GetDay(int index) const { return At(m_days, index); }
float WvDataParTable::GetLatitude(int index) const { return At(m_latitudes, index); }

// The pointer lasts until the next successful SetSize, which replaces the storage.
float* WvDataParTable::GetPAR(int band)
{
    if (band < 0 || band >= m_bandCount) return nullptr;
    return m_values.data() + static_cast<size_t>(band) * m_dayCount * m_latCount;
}

float* WvDataParTable::GetPAR(int band, int day)
{
    if (band < 0 || band >= m_bandCount || day < 0 || day >= m_dayCount) return nullptr;
    // With 365 days and 6 latitudes, band 1, day index 2 starts at (365 + 2) x 6 = 2202.
    return m_values.data() + (static_cast<size_t>(band) * m_dayCount + day) * m_latCount;
}

float WvDataParTable::GetPAR(int band, int day, int latitudeIndex) const
{
    if (band < 0 || band >= m_bandCount || day < 0 || day >= m_dayCount || latitudeIndex < 0 ||
        latitudeIndex >= m_latCount)
        return -1.0f;
    return m_values[(static_cast<size_t>(band) * m_dayCount + day) * m_latCount + latitudeIndex];
}

float WvDataParTable::GetPAR(int band, int day, float latitude) const
{
    if (band < 0 || band >= m_bandCount || day < 0 || day >= m_dayCount) return -1.0f;
    const float* values = m_values.data() + (static_cast<size_t>(band) * m_dayCount + day) * m_latCount;
    return bftable::Interpolate(m_latitudes.data(), m_latCount, latitude,
                                [values](int l) { return values[l]; });
}

// Here day is a value on the day axis, while an int day picks the overload that takes an index.
// With the axis from ReadSourceTxt, 10.0f means day 10 but 10 means day 11.
float WvDataParTable::GetPAR(int band, float day, float latitude) const
{
    if (band < 0 || band >= m_bandCount) return -1.0f;
    return bftable::Interpolate(m_days.data(), m_dayCount, day,
                                [&](int d) { return GetPAR(band, d, latitude); });
}

float WvDataParTable::GetPAR(float wavelength, float day, float latitude) const
{
    // The other lookups refuse an empty table through their band check; this one has no band index
    // to test.
    if (m_bandCount == 0) return -1.0f;
    return bftable::Interpolate(m_bands.data(), m_bandCount, wavelength,
                                [&](int b) { return GetPAR(b, day, latitude); });
}

// Uses the first band and one day for the whole image, with a latitude for each pixel. Both arrays
// must hold width x height floats, and neither size may be negative, as the cast would make it
// huge. A table without bands fills out with -1 and still returns 1.
int WvDataParTable::GetPAR(float day, int width, int height, float* latitudes, float* out) const
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) out[i] = GetPAR(0, day, latitudes[i]);
    return 1;
}
