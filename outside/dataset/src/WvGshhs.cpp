#include "WvDataSet/WvGshhs.h"

#include <platform/inputfile.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kMicro = 1.0e-6;
constexpr int kHeaderInts = 11;
constexpr int kPointBytes = 8;

int32_t BigEndian32(const unsigned char* p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}

double Longitude(int32_t micro)
{
    double lon = micro * kMicro;
    while (lon > 180.0)
        lon -= 360.0;
    while (lon <= -180.0)
        lon += 360.0;
    return lon;
}

// Whether [west, east] (0..360 east as stored, possibly starting below 0
// for a polygon across Greenwich) meets the box's longitudes, taken round
// the globe.
bool LongitudesMeet(double west, double east, double boxWest, double boxEast)
{
    for (double shift = -360.0; shift <= 360.0; shift += 360.0)
        if (west <= boxEast + shift && east >= boxWest + shift)
            return true;
    return false;
}

}  // namespace

WvProgressMsg::WvProgressMsg(std::function<void()> send, CString name, CString* text, int* percent)
    : m_send(std::move(send)), m_name(std::move(name)), m_text(text), m_percent(percent)
{
}

void WvProgressMsg::Report(int done, int total)
{
    const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 0;
    if (m_text != nullptr)
        m_text->Format("%s %d/%d", m_name.GetString(), done, total);
    if (m_percent != nullptr)
        *m_percent = percent;
    if (m_send)
        m_send();
}

WvGshhs::~WvGshhs() { RemoveAll(); }

void WvGshhs::RemoveAll()
{
    for (INT_PTR i = 0; i < m_hdrs.GetSize(); ++i)
        delete m_hdrs[i];
    m_hdrs.RemoveAll();
}

int WvGshhs::Load(const CString& path, WvGshhsPoint northWest, WvGshhsPoint southEast, int level,
                  WvProgressMsg* progress, int* count, int replace)
{
    const platform::InputFile file(path.str());
    if (!file.Open()) {
        m_lastError.Format("cannot open %s: %s", path.GetString(), file.Reason().c_str());
        return 0;
    }
    const long long size = file.Size();

    const bool counting = level == -999;
    const double boxWest = northWest.dLon, boxEast = southEast.dLon;
    const double boxNorth = northWest.dLat, boxSouth = southEast.dLat;
    const int expected = count != nullptr ? *count : 0;
    std::vector<std::unique_ptr<WvGshhsHdr>> kept;
    int found = 0;
    long long offset = 0;
    std::vector<unsigned char> points;
    while (offset < size) {
        unsigned char header[kHeaderInts * 4];
        if (size - offset < static_cast<long long>(sizeof header) ||
            file.ReadAt(offset, header, sizeof header) != 0) {
            m_lastError.Format("%s: polygon header cut short at byte %lld", path.GetString(), offset);
            return 0;
        }
        offset += sizeof header;
        int32_t h[kHeaderInts];
        for (int i = 0; i < kHeaderInts; ++i)
            h[i] = BigEndian32(header + 4 * i);
        const int32_t n = h[1];
        if (n < 0 || static_cast<long long>(n) * kPointBytes > size - offset) {
            m_lastError.Format("%s: polygon %d claims %d points, more than the file holds", path.GetString(), h[0], n);
            return 0;
        }
        const long long pointBytes = static_cast<long long>(n) * kPointBytes;
        const double west = h[3] * kMicro, east = h[4] * kMicro, south = h[5] * kMicro, north = h[6] * kMicro;
        const int polygonLevel = h[2] & 0xFF;
        const bool inBox = south <= boxNorth && north >= boxSouth && LongitudesMeet(west, east, boxWest, boxEast);
        const bool wanted = inBox && (counting || level == -1 || level == polygonLevel);
        if (!wanted || counting) {
            found += wanted ? 1 : 0;
            offset += pointBytes;
            continue;
        }
        points.resize(static_cast<size_t>(pointBytes));
        if (n > 0 && file.ReadAt(offset, points.data(), points.size()) != 0) {
            m_lastError.Format("cannot read %s", path.GetString());
            return 0;
        }
        offset += pointBytes;
        auto hdr = std::make_unique<WvGshhsHdr>();
        hdr->id = h[0];
        hdr->level = polygonLevel;
        hdr->west = west;
        hdr->east = east;
        hdr->south = south;
        hdr->north = north;
        hdr->points.SetSize(n);
        for (int32_t i = 0; i < n; ++i) {
            const unsigned char* p = points.data() + static_cast<size_t>(i) * kPointBytes;
            hdr->points[i] = WvGshhsPoint(Longitude(BigEndian32(p)), BigEndian32(p + 4) * kMicro);
        }
        kept.push_back(std::move(hdr));
        ++found;
        if (progress != nullptr)
            progress->Report(found, expected > 0 ? expected : found);
    }
    if (count != nullptr)
        *count = found;
    if (counting)
        return 1;
    if (replace)
        RemoveAll();
    for (auto& hdr : kept)
        m_hdrs.Add(hdr.release());
    return 1;
}
