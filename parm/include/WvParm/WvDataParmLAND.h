// Enhanced-vegetation-index parameters of the land step (section LAND of
// L2ParameterLAND.ini) and its NDVI and EVI colour-table files, which live
// in COLOR_INFO beside the image settings:
//   EVI = G (NIR - red) / (NIR + C1 red - C2 blue + L)
#pragma once

#include "WvParm/WvDataParmL2.h"

class WvDataParmLAND : public WvDataParmL2 {
    DECLARE_DYNAMIC(WvDataParmLAND)
public:
    // The file, in the configuration folder, in which callers keep the record.
    static constexpr char kFileName[] = "L2ParameterLAND.ini";
    WvDataParmLAND(CString path, int writeDefault);
    explicit WvDataParmLAND(int writeDefault = 1);

    int InitKeyString() override;

    float GetEviG() const { return m_v.g; }
    float GetEviC1() const { return m_v.c1; }
    float GetEviC2() const { return m_v.c2; }
    float GetEviL() const { return m_v.l; }
    int SetEviG(float value);
    int SetEviC1(float value);
    int SetEviC2(float value);
    int SetEviL(float value);
    void GetData(float& g, float& c1, float& c2, float& l) const;
    void SetData(float g, float c1, float c2, float l);

    CString GetColorPathNDVI() const { return m_v.colorNDVI; }
    CString GetColorPathEVI() const { return m_v.colorEVI; }

    WvDataParmLAND& operator=(const WvDataParmLAND& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Values {
        float g = 0;
        float c1 = 0;
        float c2 = 0;
        float l = 0;
        CString colorNDVI;
        CString colorEVI;
    } m_v;
};
