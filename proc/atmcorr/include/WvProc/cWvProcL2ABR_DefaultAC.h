// The per-pixel core of the standard atmospheric correction: for one block
// of rows it removes the Rayleigh reflectance, builds the cloud mask from
// the Rayleigh-corrected reflectance, estimates the aerosol reflectance from
// the near-infrared bands with the models AR00, AR01 and AR02 while
// iterating a model of the near-infrared water signal, and checks the
// resulting remote-sensing reflectance against per-band bounds.
//
// Buffers are band planes of n = xdim * rows values (band b of pixel p at
// b * n + p); none is owned.
#pragma once

#include "WvUtil/WvImager.h"

#include <cstdint>
#include <memory>
#include <string>

class cL2Gen_Rayleigh;
class WvProcL2GenACAerosol;

class cWvProcL2ABR_DefaultAC {
public:
    static constexpr int kBands = WvImager::kBandCount;
    static constexpr unsigned char kCloud = 1;
    static constexpr unsigned char kLand = 2;
    static constexpr unsigned char kCarried = 128;

    cWvProcL2ABR_DefaultAC();
    ~cWvProcL2ABR_DefaultAC();
    cWvProcL2ABR_DefaultAC(const cWvProcL2ABR_DefaultAC&) = delete;
    cWvProcL2ABR_DefaultAC& operator=(const cWvProcL2ABR_DefaultAC&) = delete;

    // The scan date gives the earth-sun factor of F0; lutRoot holds
    // "Rayleigh/LUT_Ray.lut" and "Aerosol/".
    bool SetBlock(int xdim, int rows, float l1bFill, float fill, int year, int month, int day, int hour, int minute,
                  int second, const char* workFolder, const char* lutRoot, float* radiance, unsigned char* mask,
                  float* cosSolar, float* cosView, float* relAzimuth, float* output);
    // Corrects the block on every core; false (logged) when a table cannot
    // be loaded, memory is short or a stop is asked, the output then being
    // undefined.
    bool Run();
    // Loads the Rayleigh table and the aerosol models below lutRoot unless
    // they are held already: the blocks of a scene share them. A caller may
    // load them on another thread while it reads the first block, and must
    // join it before Run. False (logged) when a table cannot be loaded.
    bool LoadTables(const std::string& lutRoot);

    // Day of the year of a calendar date.
    static int DayOfYear(int year, int month, int day);
    // Earth-sun distance factor 1 / r^2 of the almanac form.
    static double EarthSunFactor(int dayOfYear);
    // Near-infrared water reflectance model N(x) from the reflectance at 660 nm.
    static float NearInfraredModel(float x);
    // The constants F0 (before the distance factor), tau_r and tau_oz.
    static const float kF0[kBands];
    static const float kTauR[kBands];
    static const float kTauOz[kBands];

    const float* GetF0() const { return m_f0; }
    const std::string& GetRayleighPath() const { return m_rayleighPath; }

private:
    bool RemoveRayleigh(const cL2Gen_Rayleigh& rayleigh, int n);
    template <class Has>
    bool CrossHas(int64_t p, int64_t n, Has has) const;
    bool BuildCloudMask(int n);
    // Whether a band's radiance of pixel p is the level-1B fill.
    bool MissesRadiance(int n, int p) const;
    void CorrectPixel(WvProcL2GenACAerosol& aerosol, int n, int p);

    int m_xdim = 0;
    int m_rows = 0;
    float m_l1bFill = 0.0f;
    float m_fill = -999.9f;
    float* m_radiance = nullptr;
    unsigned char* m_mask = nullptr;
    float* m_cosSolar = nullptr;
    float* m_cosView = nullptr;
    float* m_relAzimuth = nullptr;
    float* m_output = nullptr;
    float m_f0[kBands];
    std::string m_lutRoot;
    std::string m_rayleighPath;
    // The tables LoadTables read, and from where.
    std::unique_ptr<cL2Gen_Rayleigh> m_rayleigh;
    std::unique_ptr<WvProcL2GenACAerosol> m_aerosol;
    std::string m_tablesRoot;
};
