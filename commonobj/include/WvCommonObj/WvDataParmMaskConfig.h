// How the masks of one image are drawn: four classes (0 the coast line's
// colour and transparency, 1 cloud, 3 land), each with a draw flag, a
// colour and a transparency (0 opaque to 1 invisible), and the coast-line
// width. The record lives in memory only: reading and writing do nothing.
#pragma once

#include <WvParm/WvDataParm.h>

#include <platform/afx.h>

class WvMaskConfig
{
public:
    WvMaskConfig(int draw = 0, COLORREF colour = 0, float transparency = 0.5f)
        : m_draw(draw), m_colour(colour), m_transparency(transparency)
    {
    }
    void SetData(int draw, COLORREF colour, float transparency)
    {
        m_draw = draw;
        m_colour = colour;
        m_transparency = transparency;
    }
    // Null outputs are skipped.
    void GetData(int* draw, COLORREF* colour, float* transparency) const
    {
        if (draw != nullptr)
            *draw = m_draw;
        if (colour != nullptr)
            *colour = m_colour;
        if (transparency != nullptr)
            *transparency = m_transparency;
    }

private:
    int32_t m_draw;
    COLORREF m_colour;
    float m_transparency;
};

class WvDataParmMaskConfig : public WvDataParm
{
    DECLARE_DYNAMIC(WvDataParmMaskConfig)
public:
    static constexpr int kClasses = 4;
    // The classes by index.
    enum MaskClass { kCoast = 0, kCloud = 1, kTurbid = 2, kLand = 3 };

    explicit WvDataParmMaskConfig(int flag = 1);

    int ReadParameters() override { return 1; }
    int WriteParameters() override { return 1; }
    // Key names, four classes (0, black, 0.5) and coast-line width 1.
    int InitKeyString() override;
    using WvDataParm::operator=;
    WvDataParmMaskConfig& operator=(const WvDataParmMaskConfig& other);

    // 0 when i is not a class index (the setters then change nothing).
    BOOL IsDraw(int i) const;
    COLORREF GetColor(int i) const;
    float GetTransparency(int i) const;
    BOOL SetDraw(int i, int draw);
    BOOL SetColor(int i, COLORREF colour);
    BOOL SetTransparency(int i, float transparency);
    int IsDrawCount() const;

    BYTE GetCoastlineSize() const { return m_coastlineSize; }
    void SetCoastlineSize(int width) { m_coastlineSize = static_cast<BYTE>(width & 0xFF); }

private:
    WvMaskConfig* Class(int i);
    const WvMaskConfig* Class(int i) const;

    CArray<WvMaskConfig, const WvMaskConfig&> m_classes;
    BYTE m_coastlineSize = 1;
    CString m_section, m_keyDraw, m_keyColor, m_keyTrans;
};
