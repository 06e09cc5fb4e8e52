// The aerosol model tables of the standard correction: up to twelve models,
// each five headerless little-endian float files below the aerosol root
// (root + name + "/Aerosol_<table>_" + name + ".lut"). They convert between
// single- and multiple-scattering aerosol reflectance, give the spectral
// ratio epsilon of each model, and mix the two models that bracket the
// ratio seen in the near-infrared bands (index 6, 745 nm, and 7, 865 nm).
#pragma once

#include "WvUtil/WvImager.h"

#include <string>
#include <vector>

class WvProcL2GenACAerosol {
public:
    static constexpr int kMaxModels = 12;

    WvProcL2GenACAerosol() = default;

    void SetRootDirectory(const char* root) { m_root = root != nullptr ? root : ""; }
    // Loads the five files of the next model; false (logged) when a file
    // cannot be opened or is shorter than its table, or all slots are used.
    bool AddAerosolModel(const char* name);
    int GetModelCount() const { return static_cast<int>(m_models.size()); }

    float ConvertMSToSS(int model, float rho, int band, float mu0, float mu, float phi) const;
    float ConvertSSToMS(int model, float rho, int band, float mu0, float mu, float phi) const;
    float GetEpsilon(int model, int band, float mu0, float mu, float phi) const;
    // Chooses the lower and upper model and the weight of the upper one.
    bool SelectModels(float rho7, float rho8, float mu0, float mu, float phi);
    bool ComputeModelReflectance(int model, float rho8, float mu0, float mu, float phi,
                                 float out[WvImager::kBandCount], float weight) const;
    bool GetAerosolReflectance(float rho7, float rho8, float mu0, float mu, float phi,
                               float out[WvImager::kBandCount]);
    // One band of the above, for iterations that need no other.
    float GetAerosolReflectance(int band, float rho7, float rho8, float mu0, float mu, float phi);

    int GetLowerModel() const { return m_lower; }
    int GetUpperModel() const { return m_upper; }
    float GetUpperWeight() const { return m_weight; }

private:
    struct Model {
        std::vector<float> ssToMs;   // 4 coefficient planes
        std::vector<float> msToSs;   // 4 coefficient planes
        std::vector<float> epsilon;
        std::vector<float> phase;    // kept, not used
        std::vector<float> albedo;   // kept, not used
    };
    // The models' table values at the current geometry. A pixel asks for
    // its geometry some hundred times (iterations, models, bands), so each
    // part is interpolated once, on first use: the near-infrared ratio part
    // of every model for the choice, the rest only for the models mixed.
    struct ModelAtGeometry {
        bool ratioReady = false;
        unsigned bandsReady = 0;  // bit b: ssToMs and epsilon of band b
        double msToSs[2][4];  // bands 6 and 7, c0..c3
        double ssToMs[7][4];  // bands 0..6
        float epsilon[7];     // bands 0..6
    };
    struct GeometryCache {
        float mu0 = 0.0f, mu = 0.0f, phi = 0.0f;
        bool valid = false;
        int offset[8];
        double weight[8];
        ModelAtGeometry models[kMaxModels];
    };
    // The cache makes one instance unfit for concurrent use.
    void SetGeometry(float mu0, float mu, float phi) const;
    // The parts, interpolated on first use at a geometry; the checks inline,
    // as a pixel asks for them many times.
    const ModelAtGeometry& RatioPart(int model) const
    {
        const ModelAtGeometry& m = m_geometry.models[model];
        return m.ratioReady ? m : FillRatioPart(model);
    }
    const ModelAtGeometry& BandPart(int model, int band) const
    {
        const ModelAtGeometry& m = m_geometry.models[model];
        return m.ratioReady && (band == 7 || (m.bandsReady >> band & 1u)) ? m : FillBandPart(model, band);
    }
    const ModelAtGeometry& FillRatioPart(int model) const;
    const ModelAtGeometry& FillBandPart(int model, int band) const;
    const ModelAtGeometry& MixPart(int model) const;
    void Choose(float rho7, float rho8, const float s8[]);
    static constexpr unsigned kAllBands = 0x7f;
    // Band 0..7 of a model's reflectance; s8 is its single-scattering
    // reflectance at 865 nm.
    static float ModelBand(const ModelAtGeometry& part, int band, float s8, float rho8, float weight);
    bool IsTable(int model, int band) const
    {
        return model >= 0 && model < GetModelCount() && band >= 0 && band < WvImager::kBandCount;
    }

    std::string m_root;
    std::vector<Model> m_models;
    mutable GeometryCache m_geometry;
    int m_lower = 0;
    int m_upper = 0;
    float m_weight = 1.0f;
};
