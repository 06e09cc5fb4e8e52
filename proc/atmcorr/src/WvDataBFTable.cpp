#include "WvProc/WvDataBFTable.h"

#include "WvProc/WvProcLog.h"

#include "BFTableFile.h"
#include "WvUtil/WvImager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

constexpr int kSourceBands = 6;
constexpr int kSourceAngles = 16;
constexpr int kSourceAzimuths = 13;

// Relative azimuth folded into 0..180 degrees; NaN stays NaN.
float FoldAzimuth(float dphi)
{
    float d = std::fabs(std::fmod(dphi, 360.0f));
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

int WvDataBFTable::SetSize(int bands, int chls, int thetas, int thetav, int dphis)
{
    const int counts[5] = {bands, chls, thetas, thetav, dphis};
    try {
        size_t values = 1;
        std::vector<float> axes[5];
        for (int a = 0; a < 5; ++a) {
            if (counts[a] <= 0)
                throw std::bad_alloc();
            axes[a].resize(static_cast<size_t>(counts[a]));
            values *= static_cast<size_t>(counts[a]);
        }
        std::vector<float> bf(values);
        for (int a = 0; a < 5; ++a)
            m_axis[a].swap(axes[a]);
        m_bf.swap(bf);
    } catch (const std::exception&) {
        WvProcLog("%s", "WvDataBFTable::SetSize() [Failed to memory assignment.");
        return 0;
    }
    std::copy(std::begin(counts), std::end(counts), m_n);
    return 1;
}

int WvDataBFTable::ReadTable(CString folder)
{
    int32_t counts[5] = {0, 0, 0, 0, 0};
    std::string why;
    const std::vector<float> payload = bftable::Read(bftable::JoinPath(folder.str(), kFileName), counts, &why);
    if (!why.empty())
        WvProcLog("%s::ReadTable() [%s]", "WvDataBFTable", why.c_str());
    if (payload.empty())
        return 0;
    WvDataBFTable read;
    if (!read.SetSize(counts[0], counts[1], counts[2], counts[3], counts[4]))
        return 0;
    auto at = payload.begin();
    for (std::vector<float>* array : {&read.m_axis[0], &read.m_axis[1], &read.m_axis[2], &read.m_axis[3],
                                      &read.m_axis[4], &read.m_bf}) {
        std::copy_n(at, array->size(), array->begin());
        at += static_cast<std::ptrdiff_t>(array->size());
    }
    *this = std::move(read);
    return 1;
}

int WvDataBFTable::WriteTable(CString folder)
{
    if (m_bf.empty())
        return 0;
    const int32_t counts[5] = {m_n[0], m_n[1], m_n[2], m_n[3], m_n[4]};
    return bftable::Write(bftable::JoinPath(folder.str(), kFileName), counts,
                          {m_axis[0], m_axis[1], m_axis[2], m_axis[3], m_axis[4], m_bf})
               ? 1
               : 0;
}

int WvDataBFTable::ReadSourceTxt(CString folder)
{
    static constexpr float kChls[] = {0.1f, 1.0f, 10.0f};
    WvDataBFTable read;
    const auto& bands = bftable::kSourceBandAxis;
    if (!read.SetSize(WvImager::kBandCount, 3, kSourceAngles, kSourceAngles, kSourceAzimuths))
        return 0;
    std::copy(bands.begin(), bands.end(), read.m_axis[0].begin());
    std::copy(std::begin(kChls), std::end(kChls), read.m_axis[1].begin());
    for (int k = 0; k < kSourceAngles; ++k)
        read.m_axis[2][static_cast<size_t>(k)] = read.m_axis[3][static_cast<size_t>(k)] = 5.0f * static_cast<float>(k);
    for (int k = 0; k < kSourceAzimuths; ++k)
        read.m_axis[4][static_cast<size_t>(k)] = 15.0f * static_cast<float>(k);

    for (int l = 0; l < kSourceBands; ++l) {
        for (int m = 0; m < 3; ++m) {
            const float chl = read.m_axis[1][static_cast<size_t>(m)];
            const int whole = static_cast<int>(chl);
            const int tenth = static_cast<int>(10.0 * (static_cast<double>(chl) - whole));
            for (int n = 0; n < kSourceAngles; ++n) {
                char name[64];
                std::snprintf(name, sizeof name, "%3.3d_%2.2d.%1.1d_%2.2d",
                              static_cast<int>(bands[static_cast<size_t>(l)]), whole, tenth,
                              static_cast<int>(read.m_axis[2][static_cast<size_t>(n)]));
                const std::string path = bftable::JoinPath(folder.str(), name);
                std::istringstream in;
                std::string line, why;
                if (!bftable::ReadSourceText(path, &in, &why) || !std::getline(in, line)) {
                    WvProcLog("WvDataBFTable::ReadSourceTxt() [No source %s] %s", path.c_str(), why.c_str());
                    return 0;
                }
                for (int v = 0; v < kSourceAngles; ++v) {
                    float* row = read.GetBF(l, m, n, v);
                    if (!std::getline(in, line) ||
                        bftable::ParseSourceLine(line, kSourceAzimuths, row) != kSourceAzimuths) {
                        WvProcLog("WvDataBFTable::ReadSourceTxt() [Short or damaged line %d of %s]", v + 2,
                                  path.c_str());
                        return 0;
                    }
                }
            }
        }
    }
    // The near-infrared bands carry the 681-nm factors.
    const size_t block = read.m_bf.size() / static_cast<size_t>(read.m_n[0]);
    for (int l = kSourceBands; l < read.m_n[0]; ++l)
        std::copy_n(read.GetBF(kSourceBands - 1), block, read.GetBF(l));
    *this = std::move(read);
    return 1;
}

long long WvDataBFTable::Offset(std::initializer_list<int> indices) const
{
    if (m_bf.empty())
        return -1;
    long long offset = 0;
    int axis = 0;
    for (const int i : indices) {
        if (i < 0 || i >= m_n[axis])
            return -1;
        offset = offset * m_n[axis] + i;
        ++axis;
    }
    for (; axis < 5; ++axis)
        offset *= m_n[axis];
    return offset;
}

float* WvDataBFTable::GetBF(int band)
{
    const long long at = Offset({band});
    return at < 0 ? nullptr : &m_bf[static_cast<size_t>(at)];
}

float* WvDataBFTable::GetBF(int band, int chl)
{
    const long long at = Offset({band, chl});
    return at < 0 ? nullptr : &m_bf[static_cast<size_t>(at)];
}

float* WvDataBFTable::GetBF(int band, int chl, int thetas)
{
    const long long at = Offset({band, chl, thetas});
    return at < 0 ? nullptr : &m_bf[static_cast<size_t>(at)];
}

float* WvDataBFTable::GetBF(int band, int chl, int thetas, int thetav)
{
    const long long at = Offset({band, chl, thetas, thetav});
    return at < 0 ? nullptr : &m_bf[static_cast<size_t>(at)];
}

float WvDataBFTable::GetBF(int band, int chl, int thetas, int thetav, int dphi) const
{
    const long long at = Offset({band, chl, thetas, thetav, dphi});
    return at < 0 ? -1.0f : m_bf[static_cast<size_t>(at)];
}

float WvDataBFTable::GetBF(int band, int chl, int thetas, int thetav, float dphi) const
{
    const long long at = Offset({band, chl, thetas, thetav});
    if (at < 0)
        return -1.0f;
    const float* row = &m_bf[static_cast<size_t>(at)];
    return bftable::Interpolate(m_axis[4].data(), m_n[4], FoldAzimuth(dphi), [row](int k) { return row[k]; });
}

float WvDataBFTable::GetBF(int band, int chl, int thetas, float thetav, float dphi) const
{
    if (Offset({band, chl, thetas}) < 0)
        return -1.0f;
    return bftable::Interpolate(m_axis[3].data(), m_n[3], thetav,
                                [&](int k) { return GetBF(band, chl, thetas, k, dphi); });
}

float WvDataBFTable::GetBF(int band, int chl, float thetas, float thetav, float dphi) const
{
    if (Offset({band, chl}) < 0)
        return -1.0f;
    return bftable::Interpolate(m_axis[2].data(), m_n[2], thetas,
                                [&](int k) { return GetBF(band, chl, k, thetav, dphi); });
}

float WvDataBFTable::GetBF(int band, float chl, float thetas, float thetav, float dphi) const
{
    if (Offset({band}) < 0)
        return -1.0f;
    return GetBF(band, Locate(chl, thetas, thetav, dphi));
}

WvDataBFTable::Where WvDataBFTable::Locate(float chl, float thetas, float thetav, float dphi) const
{
    return {bftable::Locate(m_axis[1].data(), m_n[1], chl), bftable::Locate(m_axis[2].data(), m_n[2], thetas),
            bftable::Locate(m_axis[3].data(), m_n[3], thetav),
            bftable::Locate(m_axis[4].data(), m_n[4], FoldAzimuth(dphi))};
}

// The step's per-pixel call: the nodes are read straight from the band's
// block, in the order the nested overloads take.
float WvDataBFTable::GetBF(int band, const Where& at) const
{
    const size_t rowSize = static_cast<size_t>(m_n[4]);
    const size_t thetasSize = rowSize * static_cast<size_t>(m_n[3]);
    const size_t chlSize = thetasSize * static_cast<size_t>(m_n[2]);
    const float* const block = &m_bf[static_cast<size_t>(band) * chlSize * static_cast<size_t>(m_n[1])];
    return bftable::Interpolate(at.chl, [&](int k) {
        const float* const chlBlock = block + static_cast<size_t>(k) * chlSize;
        return bftable::Interpolate(at.thetas, [&](int j) {
            const float* const thetasBlock = chlBlock + static_cast<size_t>(j) * thetasSize;
            return bftable::Interpolate(at.thetav, [&](int i) {
                const float* const row = thetasBlock + static_cast<size_t>(i) * rowSize;
                return bftable::Interpolate(at.dphi, [row](int q) { return row[q]; });
            });
        });
    });
}

float WvDataBFTable::GetBF(float wavelength, float chl, float thetas, float thetav, float dphi) const
{
    if (m_bf.empty())
        return -1.0f;
    return bftable::Interpolate(m_axis[0].data(), m_n[0], wavelength,
                                [&](int k) { return GetBF(k, chl, thetas, thetav, dphi); });
}
