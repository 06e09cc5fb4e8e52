// Per-band coefficients of the atmospheric correction (L2ParameterAC.ini,
// section AC_DOZI). Index i is band i+1 (412 ... 865 nm).
#pragma once

#include "WvParm/WvDataParmL2.h"
#include "WvUtil/WvImager.h"

class WvDataParmAC : public WvDataParmL2 {
    DECLARE_DYNAMIC(WvDataParmAC)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterAC.ini";
    static constexpr int kBands = WvImager::kBandCount;

    WvDataParmAC(CString path, int writeDefault);
    explicit WvDataParmAC(int writeDefault = 1);

    int InitKeyString() override;

    // Out of range: -999 for alpha, 999 for beta and TD.
    float GetAlpha(int i) const;
    float GetBeta(int i) const;
    float GetTd(int i) const;
    // The eight values inside the record.
    const float* GetAlpha() const { return m_c.alpha; }
    const float* GetBeta() const { return m_c.beta; }
    const float* GetTd() const { return m_c.td; }
    int SetAlpha(int i, float value);
    int SetBeta(int i, float value);
    int SetTd(int i, float value);
    // The first n values, at most eight; 0 for a negative n.
    int SetAlpha(const float* values, int n);
    int SetBeta(const float* values, int n);
    int SetTd(const float* values, int n);

    WvDataParmAC& operator=(const WvDataParmAC& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Coeffs {
        float alpha[kBands];
        float beta[kBands];
        float td[kBands];
    } m_c{};
};
