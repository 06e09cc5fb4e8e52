#include "WvProc/WvProcL2GenACAerosol.h"

#include "LutFile.h"
#include "LutGrid.h"
#include "WvProc/WvCorrectionLog.h"
#include "platform/inputfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace atmcorr;

namespace {

constexpr int kPhaseSize = 1440;

struct TableFile {
    const char* stem;
    size_t size;
    const char* openFailure;  // followed by " (path)"
    const char* loaded;       // after "Model <name>"; null: no line
};

const TableFile kFiles[] = {
    {"/Aerosol_SS_to_MS_Coef_LUT_", 4 * kTableSize,
     "WvProcL2GenACAerosol::AddAerosolModel():LUT Coefficient file open failed",
     "'s SS to MS coefficient loaded"},
    {"/Aerosol_MS_to_SS_Coef_LUT_", 4 * kTableSize,
     "WvProcL2GenACAerosol::AddAerosolModel():LUT Coefficient file open failed",
     "'s MS to SS coefficient loaded"},
    {"/Aerosol_Epsilon_Coef_LUT_NEW_", kTableSize,
     "WvProcL2GenACAerosol::AddAerosolModel():LUT epsilon (ver2) file open failed", "'s epsilon loaded"},
    {"/Aerosol_phase_LUT_", kPhaseSize, "WvProcL2GenACAerosol::AddAerosolModel():LUT phase file open failed",
     "'s phase fuction loaded"},
    {"/Aerosol_W0_LUT_", kBands, "WvProcL2GenACAerosol::AddAerosolModel():LUT SS albedo file open failed",
     nullptr},
};

// c0 x + c1 x^2 + c2 x^3 + c3 x^4, in double precision: well beyond the
// float result (x87 extended precision costs several times as much).
float Convert(const double c[4], float rho)
{
    if (rho <= 0.0f)
        return 0.0f;
    const double v = rho;
    return static_cast<float>(v * (c[0] + v * (c[1] + v * (c[2] + v * c[3]))));
}

// Values of Planes consecutive table planes for Count bands from `first`
// at the corners' geometry: out[band][plane]. Double precision: the
// coefficients of a polynomial can cancel. Corners outermost, so the sums
// are independent of each other (and their order fixed).
template <int Planes, int Count>
void InterpolatePlanes(const float* table, int first, const int offset[8], const double weight[8],
                       double out[Count][Planes])
{
    for (int c = 0; c < Planes; ++c) {
        const float* plane = table + c * kTableSize + first;
        double sum[Count] = {};  // unrolled, the sums live in registers
#pragma GCC unroll 8
        for (int corner = 0; corner < 8; ++corner) {
            const double w = weight[corner];
            const float* values = plane + offset[corner];
#pragma GCC unroll 8
            for (int b = 0; b < Count; ++b)
                sum[b] += w * values[b];
        }
        for (int b = 0; b < Count; ++b)
            out[b][c] = sum[b];
    }
}

}  // namespace

bool WvProcL2GenACAerosol::AddAerosolModel(const char* name)
{
    if (m_models.size() >= kMaxModels || name == nullptr)
        return false;
    Model model;
    std::vector<float>* tables[] = {&model.ssToMs, &model.msToSs, &model.epsilon, &model.phase, &model.albedo};
    for (size_t f = 0; f < std::size(kFiles); ++f) {
        const TableFile& file = kFiles[f];
        const std::string path = m_root + name + file.stem + name + ".lut";
        const platform::InputFile held(path);
        const platform::InputStream in = platform::OpenStream(held);
        if (!in) {
            WriteCorrectionLog("%s (%s) %s", file.openFailure, path.c_str(), held.Message().c_str());
            return false;
        }
        tables[f]->assign(file.size, 0.0f);
        // A short table would feed zeros in as coefficients: refuse it.
        if (ReadFloats(in.get(), tables[f]->data(), file.size) != file.size) {
            WriteCorrectionLog("WvProcL2GenACAerosol::AddAerosolModel():LUT file too short (%s)", path.c_str());
            return false;
        }
        if (file.loaded != nullptr)
            WriteCorrectionLog("Model %s%s", name, file.loaded);
    }
    m_models.push_back(std::move(model));
    return true;
}

void WvProcL2GenACAerosol::SetGeometry(float mu0, float mu, float phi) const
{
    GeometryCache& g = m_geometry;
    if (g.valid && g.mu0 == mu0 && g.mu == mu && g.phi == phi)
        return;
    LutCell(mu0, mu, phi).Corners(g.offset, g.weight);
    g.mu0 = mu0;
    g.mu = mu;
    g.phi = phi;
    g.valid = true;
    for (ModelAtGeometry& model : g.models) {
        model.ratioReady = false;
        model.bandsReady = 0;
    }
}

// The near-infrared conversions and epsilon at 745 nm, which the model
// choice needs of every model.
const WvProcL2GenACAerosol::ModelAtGeometry& WvProcL2GenACAerosol::FillRatioPart(int model) const
{
    ModelAtGeometry& m = m_geometry.models[model];
    const Model& tables = m_models[model];
    InterpolatePlanes<4, 2>(tables.msToSs.data(), 6, m_geometry.offset, m_geometry.weight, m.msToSs);
    double epsilon[1][1];
    InterpolatePlanes<1, 1>(tables.epsilon.data(), 6, m_geometry.offset, m_geometry.weight, epsilon);
    m.epsilon[6] = static_cast<float>(epsilon[0][0]);
    m.ratioReady = true;
    return m;
}

// Besides the ratio part, what mixing one band of a model into the
// reflectance needs: epsilon and the back-conversion of that band.
const WvProcL2GenACAerosol::ModelAtGeometry& WvProcL2GenACAerosol::FillBandPart(int model, int band) const
{
    RatioPart(model);
    ModelAtGeometry& m = m_geometry.models[model];
    const unsigned bit = 1u << band;
    if (band < 7 && !(m.bandsReady & bit)) {
        const Model& tables = m_models[model];
        double c[1][4];
        InterpolatePlanes<4, 1>(tables.ssToMs.data(), band, m_geometry.offset, m_geometry.weight, c);
        std::copy_n(c[0], 4, m.ssToMs[band]);
        double epsilon[1][1];
        InterpolatePlanes<1, 1>(tables.epsilon.data(), band, m_geometry.offset, m_geometry.weight, epsilon);
        m.epsilon[band] = static_cast<float>(epsilon[0][0]);
        m.bandsReady |= bit;
    }
    return m;
}

// The same for bands 0..6 at once.
const WvProcL2GenACAerosol::ModelAtGeometry& WvProcL2GenACAerosol::MixPart(int model) const
{
    RatioPart(model);
    ModelAtGeometry& m = m_geometry.models[model];
    if (m.bandsReady != kAllBands) {
        const Model& tables = m_models[model];
        InterpolatePlanes<4, 7>(tables.ssToMs.data(), 0, m_geometry.offset, m_geometry.weight, m.ssToMs);
        double epsilon[7][1];
        InterpolatePlanes<1, 7>(tables.epsilon.data(), 0, m_geometry.offset, m_geometry.weight, epsilon);
        for (int b = 0; b < 7; ++b)
            m.epsilon[b] = static_cast<float>(epsilon[b][0]);
        m.bandsReady = kAllBands;
    }
    return m;
}

// The general lookups interpolate what they are asked for; the pixel loop
// goes through the cached parts above.
float WvProcL2GenACAerosol::ConvertMSToSS(int model, float rho, int band, float mu0, float mu, float phi) const
{
    if (!IsTable(model, band))
        return 0.0f;
    SetGeometry(mu0, mu, phi);
    double c[1][4];
    InterpolatePlanes<4, 1>(m_models[model].msToSs.data(), band, m_geometry.offset, m_geometry.weight, c);
    return Convert(c[0], rho);
}

float WvProcL2GenACAerosol::ConvertSSToMS(int model, float rho, int band, float mu0, float mu, float phi) const
{
    if (!IsTable(model, band))
        return 0.0f;
    SetGeometry(mu0, mu, phi);
    double c[1][4];
    InterpolatePlanes<4, 1>(m_models[model].ssToMs.data(), band, m_geometry.offset, m_geometry.weight, c);
    return Convert(c[0], rho);
}

float WvProcL2GenACAerosol::GetEpsilon(int model, int band, float mu0, float mu, float phi) const
{
    if (!IsTable(model, band))
        return 0.0f;
    SetGeometry(mu0, mu, phi);
    double epsilon[1][1];
    InterpolatePlanes<1, 1>(m_models[model].epsilon.data(), band, m_geometry.offset, m_geometry.weight, epsilon);
    return static_cast<float>(epsilon[0][0]);
}

bool WvProcL2GenACAerosol::SelectModels(float rho7, float rho8, float mu0, float mu, float phi)
{
    SetGeometry(mu0, mu, phi);
    float s8[kMaxModels];
    for (int m = 0; m < GetModelCount(); ++m)
        s8[m] = Convert(RatioPart(m).msToSs[1], rho8);
    Choose(rho7, rho8, s8);
    return true;
}

// The model choice at the current geometry, s8 being each model's
// single-scattering reflectance at 865 nm.
void WvProcL2GenACAerosol::Choose(float rho7, float rho8, const float s8[])
{
    const int count = GetModelCount();
    m_lower = m_upper = 0;
    m_weight = 1.0f;
    if (rho7 < 0.0f || rho8 <= 0.0f || count <= 1)
        return;
    float epsilon[kMaxModels];
    float sum = 0.0f;
    for (int m = 0; m < count; ++m) {
        const ModelAtGeometry& part = RatioPart(m);
        sum += Convert(part.msToSs[0], rho7) / s8[m];
        epsilon[m] = part.epsilon[6];
    }
    const float mean = sum / static_cast<float>(count);
    if (epsilon[count - 1] <= mean) {
        m_lower = m_upper = count - 1;
        return;
    }
    if (epsilon[0] >= mean) {
        m_weight = 0.0f;
        return;
    }
    for (int m = 0; m + 1 < count; ++m) {
        if (epsilon[m] <= mean && mean <= epsilon[m + 1]) {
            m_lower = m;
            m_upper = m + 1;
            m_weight = (mean - epsilon[m]) / (epsilon[m + 1] - epsilon[m]);
            return;
        }
    }
    // Tables whose epsilon does not grow from model to model (or a NaN
    // ratio) bracket nothing: take the first model alone.
}

bool WvProcL2GenACAerosol::ComputeModelReflectance(int model, float rho8, float mu0, float mu, float phi,
                                                   float out[WvImager::kBandCount], float weight) const
{
    if (model < 0 || model >= GetModelCount()) {  // every conversion gives 0
        for (int b = 0; b < 7; ++b)
            out[b] = weight * 0.0f;
        out[7] = weight * rho8;
        return true;
    }
    SetGeometry(mu0, mu, phi);
    const ModelAtGeometry& part = MixPart(model);
    const float s8 = Convert(part.msToSs[1], rho8);
    for (int b = 0; b < kBands; ++b)
        out[b] = ModelBand(part, b, s8, rho8, weight);
    return true;
}

float WvProcL2GenACAerosol::ModelBand(const ModelAtGeometry& part, int band, float s8, float rho8, float weight)
{
    return band == 7 ? weight * rho8 : weight * Convert(part.ssToMs[band], part.epsilon[band] * s8);
}

bool WvProcL2GenACAerosol::GetAerosolReflectance(float rho7, float rho8, float mu0, float mu, float phi,
                                                 float out[WvImager::kBandCount])
{
    if (m_models.empty())
        return false;
    SelectModels(rho7, rho8, mu0, mu, phi);
    float lower[kBands];
    float upper[kBands];
    ComputeModelReflectance(m_lower, rho8, mu0, mu, phi, lower, 1.0f - m_weight);
    ComputeModelReflectance(m_upper, rho8, mu0, mu, phi, upper, m_weight);
    for (int b = 0; b < kBands; ++b)
        out[b] = lower[b] + upper[b];
    return true;
}

float WvProcL2GenACAerosol::GetAerosolReflectance(int band, float rho7, float rho8, float mu0, float mu, float phi)
{
    if (m_models.empty() || band < 0 || band >= kBands)
        return 0.0f;
    SetGeometry(mu0, mu, phi);
    // Every model's share before the choice: the two then come at once.
    float s8[kMaxModels];
    float value[kMaxModels];
    for (int m = 0; m < GetModelCount(); ++m) {
        const ModelAtGeometry& part = BandPart(m, band);
        s8[m] = Convert(part.msToSs[1], rho8);
        value[m] = ModelBand(part, band, s8[m], rho8, 1.0f);
    }
    Choose(rho7, rho8, s8);
    return (1.0f - m_weight) * value[m_lower] + m_weight * value[m_upper];
}
