// Coefficients of the inherent optical properties (L2ParameterIOP.ini,
// section IOP): per-band absorption of chlorophyll and suspended sediment
// (index i is band i+1), backscattering, scattering and CDOM absorption.
#pragma once

#include "WvParm/WvDataParmL2.h"
#include "WvUtil/WvImager.h"

class WvDataParmIOP : public WvDataParmL2 {
    DECLARE_DYNAMIC(WvDataParmIOP)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterIOP.ini";
    static constexpr int kBands = WvImager::kBandCount;

    WvDataParmIOP(CString path, int writeDefault);
    explicit WvDataParmIOP(int writeDefault = 1);

    int InitKeyString() override;

    // 0 out of range.
    float GetChlAlpha(int i) const;
    float GetChlBeta(int i) const;
    float GetTssAlpha(int i) const;
    float GetTssBeta(int i) const;
    float GetBbCoeff(int i) const;
    float GetBCoeff(int i) const;
    // CDOM absorption at 400 nm and at 412 nm.
    float GetDom0Coeff(int i) const;
    float GetDom1Coeff(int i) const;

    const float* GetChlAlpha() const { return m_c.chlAlpha; }
    const float* GetChlBeta() const { return m_c.chlBeta; }
    const float* GetTssAlpha() const { return m_c.ssAlpha; }
    const float* GetTssBeta() const { return m_c.ssBeta; }
    const float* GetBbCoeff() const { return m_c.bb; }
    const float* GetBCoeff() const { return m_c.b; }
    const float* GetDom0Coeff() const { return m_c.cdom400; }
    const float* GetDom1Coeff() const { return m_c.cdom412; }

    int SetChlAlpha(int i, float value);
    int SetChlBeta(int i, float value);
    int SetTssAlpha(int i, float value);
    int SetTssBeta(int i, float value);
    int SetBbCoeff(int i, float value);
    int SetBCoeff(int i, float value);
    int SetDom0Coeff(int i, float value);
    int SetDom1Coeff(int i, float value);

    // n must be the array's length (8, 4 for Bb, 2 for B and CDOM): then
    // every value is copied, else nothing and 0.
    int SetChlAlpha(int n, const float* values);
    int SetChlBeta(int n, const float* values);
    int SetTssAlpha(int n, const float* values);
    int SetTssBeta(int n, const float* values);
    int SetBbCoeff(int n, const float* values);
    int SetBCoeff(int n, const float* values);
    int SetDom0Coeff(int n, const float* values);
    int SetDom1Coeff(int n, const float* values);

    float GetDomSlope() const { return m_c.cdomSlope; }
    int SetDomSlope(float slope);

    WvDataParmIOP& operator=(const WvDataParmIOP& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Coeffs {
        float chlAlpha[kBands];
        float chlBeta[kBands];
        float ssAlpha[kBands];
        float ssBeta[kBands];
        float bb[4];
        float b[2];
        float cdom400[2];
        float cdom412[2];
        float cdomSlope;
    } m_c{};
};
