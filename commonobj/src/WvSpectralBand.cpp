/*
 * Keeps one image point, with its position and colour, and an owned list of band values. Bands are
 * appended in order and then reached by zero-based index. Values flagged for drawing also widen
 * the m_min to m_max range.
 */
#include "WvCommonObj/WvSpectralBand.h"

#include <WvUtil/WvUtil.h>

WvSpectralBand::WvSpectralBand(int x, int y, float lon, float lat, COLORREF colour)
    : m_bands(new CTypedPtrList<CPtrList, WvBandInfo*>(10)), m_x(x), m_y(y), m_lon(lon), m_lat(lat), m_colour(colour)
{
}

WvSpectralBand::~WvSpectralBand()
{
    while (!m_bands->IsEmpty())
        delete m_bands->RemoveHead();
    delete m_bands;
}

void WvSpectralBand::SetData(int x, int y, float lon, float lat, COLORREF colour)
{
    m_x = x;
    m_y = y;
    m_lon = lon;
    m_lat = lat;
    m_colour = colour;
}

void WvSpectralBand::GetData(int& x, int& y, float& lon, float& lat, COLORREF& colour) const
{
    x = m_x;
    y = m_y;
    lon = m_lon;
    lat = m_lat;
    colour = m_colour;
}

void WvSpectralBand::GetData(CString& x, CString& y, CString& lon, CString& lat, CString& values) const
{
    x.Format("%d", m_x);
    y.Format("%d", m_y);
    lon.Format("%g", static_cast<double>(m_lon));
    lat.Format("%g", static_cast<double>(m_lat));
    values.Empty();
    // Bands not drawn are skipped, so a position in this text need not equal a band index: values
    // 1, 2, 3 with the second hidden give "1,3".
    for (POSITION pos = m_bands->GetHeadPosition(); pos != nullptr;) {
        const WvBandInfo* band = m_bands->GetNext(pos);
        if (!band->draw)
            continue;
        if (!values.IsEmpty())
            values += ',';
        values.AppendFormat("%g", static_cast<double>(band->value));
    }
}

void WvSpectralBand::Extend(float value)
{
    if (value < m_min)
        m_min = value;
    if (value > m_max)
        m_max = value;
}

int WvSpectralBand::AddBandData(float value, int draw)
{
    auto* band = new WvBandInfo;
    band->value = value;
    band->draw = draw;
    // GetCount() is read before AddTail, so it equals the index the new band is about to get.
    band->name.Format("%0.f", static_cast<double>(WvUtil::GetWavelength(GetCount())));
    m_bands->AddTail(band);
    if (draw)
        Extend(value);
    return 0;
}

// Returns 0 for a bad index. The range only widens here: overwriting a drawn 9 with 5 leaves a
// maximum of at least 9.
int WvSpectralBand::SetBandData(int i, float value, int draw)
{
    WvBandInfo* band = GetAt(i);
    if (band == nullptr)
        return 0;
    band->value = value;
    band->draw = draw;
    if (draw)
        Extend(value);
    return 1;
}

float WvSpectralBand::GetBandData(int i) const
{
    const WvBandInfo* band = GetAt(i);
    // A stored -1 looks the same as a bad index.
    return band != nullptr ? band->value : -1.0f;
}

int WvSpectralBand::IsDraw(int i) const
{
    const WvBandInfo* band = GetAt(i);
    return band != nullptr ? band->draw : 0;
}

CString WvSpectralBand::GetBandName(int i) const
{
    const WvBandInfo* band = GetAt(i);
    return band != nullptr ? band->name : CString();
}

WvBandInfo* WvSpectralBand::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_bands->GetAt(m_bands->FindIndex(i));
}

void WvSpectralBand::ResetMinMax()
{
    // The limits start crossed, so the next drawn value, say 7, becomes both minimum and maximum.
    m_min = 1e38f;
    m_max = -1e38f;
}
