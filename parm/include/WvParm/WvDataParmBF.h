// Default aerosol optical thickness and chlorophyll concentration of the
// geometry and bidirectional-factor step (L2ParameterBF.ini, section
// BD_FACTOR).
#pragma once

#include "WvParm/WvDataParmL2.h"

class WvDataParmBF : public WvDataParmL2 {
    DECLARE_DYNAMIC(WvDataParmBF)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterBF.ini";
    WvDataParmBF(CString path, int writeDefault);
    explicit WvDataParmBF(int writeDefault = 1);

    int InitKeyString() override;
    // A missing file: the result of creating it. A missing or empty key is
    // always written back, whatever the write-defaults flag.
    int ReadParameters() override;

    float GetDefaultTau() const { return m_c.tau; }
    float GetDefaultChl() const { return m_c.chl; }
    int SetDefaultTau(float tau);
    int SetDefaultChl(float chl);

    WvDataParmBF& operator=(const WvDataParmBF& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Coeffs {
        float tau = 0;
        float chl = 0;
    } m_c;
};
