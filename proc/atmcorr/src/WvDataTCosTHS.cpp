#include "WvProc/WvDataTCosTHS.h"

#include "WvProc/WvProcLog.h"

#include "BFTableFile.h"
#include "WvUtil/WvImager.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kTcosBands = 6;
constexpr int kSourceThetas = 16;
constexpr const char* kSourceFiles[] = {"taua_0.03", "taua_0.10", "taua_0.50"};

}  // namespace

int WvDataTCosTHS::SetSize(int bands, int tauas, int thetas)
{
    try {
        if (bands <= 0 || tauas <= 0 || thetas <= 0)
            throw std::bad_alloc();
        const size_t values = static_cast<size_t>(bands) * static_cast<size_t>(tauas) * static_cast<size_t>(thetas);
        std::vector<float> band(static_cast<size_t>(bands)), taua(static_cast<size_t>(tauas)),
            theta(static_cast<size_t>(thetas)), table(values);
        m_band.swap(band);
        m_taua.swap(taua);
        m_theta.swap(theta);
        m_table.swap(table);
    } catch (const std::exception&) {
        WvProcLog("%s", "WvDataTCosTHS::SetSize()() [Failed to memory assignment.]");
        return 0;
    }
    m_nBands = bands;
    m_nTauas = tauas;
    m_nThetas = thetas;
    return 1;
}

int WvDataTCosTHS::ReadTable(CString folder)
{
    int32_t counts[3] = {0, 0, 0};
    std::string why;
    const std::vector<float> payload = bftable::Read(bftable::JoinPath(folder.str(), kFileName), counts, &why);
    if (!why.empty())
        WvProcLog("%s::ReadTable() [%s]", "WvDataTCosTHS", why.c_str());
    if (payload.empty())
        return 0;
    WvDataTCosTHS read;
    if (!read.SetSize(counts[0], counts[1], counts[2]))
        return 0;
    auto at = payload.begin();
    for (std::vector<float>* array : {&read.m_band, &read.m_taua, &read.m_theta, &read.m_table}) {
        std::copy_n(at, array->size(), array->begin());
        at += static_cast<std::ptrdiff_t>(array->size());
    }
    *this = std::move(read);
    return 1;
}

int WvDataTCosTHS::WriteTable(CString folder)
{
    if (!HasData())
        return 0;
    const int32_t counts[3] = {m_nBands, m_nTauas, m_nThetas};
    return bftable::Write(bftable::JoinPath(folder.str(), kFileName), counts, {m_band, m_taua, m_theta, m_table})
               ? 1
               : 0;
}

int WvDataTCosTHS::ReadSourceTxt(CString folder)
{
    static constexpr float kTauas[] = {0.03f, 0.1f, 0.5f};
    WvDataTCosTHS read;
    if (!read.SetSize(WvImager::kBandCount, 3, kSourceThetas))
        return 0;
    std::copy(bftable::kSourceBandAxis.begin(), bftable::kSourceBandAxis.end(), read.m_band.begin());
    std::copy(std::begin(kTauas), std::end(kTauas), read.m_taua.begin());
    for (int k = 0; k < kSourceThetas; ++k)
        read.m_theta[static_cast<size_t>(k)] = 5.0f * static_cast<float>(k);

    for (int j = 0; j < 3; ++j) {
        const std::string path = bftable::JoinPath(folder.str(), kSourceFiles[j]);
        std::istringstream in;
        std::string line, why;
        if (!bftable::ReadSourceText(path, &in, &why) || !std::getline(in, line)) {
            WvProcLog("WvDataTCosTHS::ReadSourceTxt() [No source %s] %s", path.c_str(), why.c_str());
            return 0;
        }
        for (int k = 0; k < kSourceThetas; ++k) {
            float values[kTcosBands];
            if (!std::getline(in, line) || bftable::ParseSourceLine(line, kTcosBands, values) != kTcosBands) {
                WvProcLog("WvDataTCosTHS::ReadSourceTxt() [Short or damaged line %d of %s]", k + 2, path.c_str());
                return 0;
            }
            for (int l = 0; l < kTcosBands; ++l)
                read.m_table[read.Index(l, j, k)] = values[l];
        }
    }
    // The sources stop at 681 nm; the near-infrared bands take its values,
    // as the term-3 import does.
    for (int l = kTcosBands; l < read.m_nBands; ++l)
        for (int j = 0; j < read.m_nTauas; ++j)
            for (int k = 0; k < read.m_nThetas; ++k)
                read.m_table[read.Index(l, j, k)] = read.m_table[read.Index(kTcosBands - 1, j, k)];
    *this = std::move(read);
    return 1;
}

size_t WvDataTCosTHS::Index(int band, int taua, int theta) const
{
    band = std::clamp(band, 0, m_nBands - 1);
    taua = std::clamp(taua, 0, m_nTauas - 1);
    theta = std::clamp(theta, 0, m_nThetas - 1);
    return (static_cast<size_t>(band) * static_cast<size_t>(m_nTauas) + static_cast<size_t>(taua)) *
               static_cast<size_t>(m_nThetas) +
           static_cast<size_t>(theta);
}

float* WvDataTCosTHS::GetTCosTHS(int band) { return HasData() ? &m_table[Index(band, 0, 0)] : nullptr; }

float* WvDataTCosTHS::GetTCosTHS(int band, int taua) { return HasData() ? &m_table[Index(band, taua, 0)] : nullptr; }

float WvDataTCosTHS::GetTCosTHS(int band, int taua, int theta) const
{
    return HasData() ? m_table[Index(band, taua, theta)] : -1.0f;
}

float WvDataTCosTHS::GetTCosTHS(int band, int taua, float theta) const
{
    if (!HasData())
        return -1.0f;
    return bftable::Interpolate(m_theta.data(), m_nThetas, theta,
                                [&](int k) { return m_table[Index(band, taua, k)]; });
}

float WvDataTCosTHS::GetTCosTHS(int band, float taua, float theta) const
{
    if (!HasData())
        return -1.0f;
    return GetTCosTHS(band, Locate(taua, theta));
}

WvDataTCosTHS::Where WvDataTCosTHS::Locate(float taua, float theta) const
{
    return {bftable::Locate(m_taua.data(), m_nTauas, taua), bftable::Locate(m_theta.data(), m_nThetas, theta)};
}

// The zenith is located once for both depths.
float WvDataTCosTHS::GetTCosTHS(int band, const Where& at) const
{
    return bftable::Interpolate(at.taua, [&](int j) {
        return bftable::Interpolate(at.theta, [&](int k) { return m_table[Index(band, j, k)]; });
    });
}

float WvDataTCosTHS::GetTCosTHS(float wavelength, float taua, float theta) const
{
    if (!HasData())
        return -1.0f;
    return bftable::Interpolate(m_band.data(), m_nBands, wavelength,
                                [&](int l) { return GetTCosTHS(l, taua, theta); });
}
