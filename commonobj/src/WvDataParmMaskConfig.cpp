/*
 * Holds the drawing settings of a fixed set of mask classes: whether each is drawn, its colour and
 * its transparency. InitKeyString sets the key names and fills the class array with defaults, so
 * the constructor runs it before an indexed method can find a class. Getters and setters reach a
 * class through Class, which gives null for an index out of range; the getters then answer 0, and
 * the setters change nothing and return 0.
 */
#include "WvCommonObj/WvDataParmMaskConfig.h"

IMPLEMENT_DYNAMIC(WvDataParmMaskConfig, WvDataParm)

WvDataParmMaskConfig::WvDataParmMaskConfig(int flag) : WvDataParm(flag) { InitKeyString(); }

int WvDataParmMaskConfig::InitKeyString()
{
    m_section = "SET_MASK";
    m_keyDraw = "MASK_DRAW";
    m_keyColor = "MASK_COLOR";
    m_keyTrans = "MASK_TRANS";
    // Emptying first keeps a repeated call from appending a second set, so the array ends with
    // kClasses entries.
    m_classes.RemoveAll();
    for (int i = 0; i < kClasses; ++i)
        m_classes.Add(WvMaskConfig(0, 0, 0.5f));
    m_coastlineSize = 1;
    return 1;
}

WvDataParmMaskConfig& WvDataParmMaskConfig::operator=(const WvDataParmMaskConfig& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    // The class settings are copied into this object's own array, so later changes to other do not
    // show here.
    m_classes.Copy(other.m_classes);
    m_coastlineSize = other.m_coastlineSize;
    m_section = other.m_section;
    m_keyDraw = other.m_keyDraw;
    m_keyColor = other.m_keyColor;
    m_keyTrans = other.m_keyTrans;
    return *this;
}

WvMaskConfig* WvDataParmMaskConfig::Class(int i)
{
    return i >= 0 && i < m_classes.GetSize() ? &m_classes[i] : nullptr;
}

const WvMaskConfig* WvDataParmMaskConfig::Class(int i) const
{
    return i >= 0 && i < m_classes.GetSize() ? &m_classes[i] : nullptr;
}

BOOL WvDataParmMaskConfig::IsDraw(int i) const
{
    int draw = 0;
    if (const WvMaskConfig* c = Class(i))
        c->GetData(&draw, nullptr, nullptr);
    return draw;
}

COLORREF WvDataParmMaskConfig::GetColor(int i) const
{
    COLORREF colour = 0;
    if (const WvMaskConfig* c = Class(i))
        c->GetData(nullptr, &colour, nullptr);
    return colour;
}

float WvDataParmMaskConfig::GetTransparency(int i) const
{
    float transparency = 0;
    if (const WvMaskConfig* c = Class(i))
        c->GetData(nullptr, nullptr, &transparency);
    return transparency;
}

BOOL WvDataParmMaskConfig::SetDraw(int i, int draw)
{
    WvMaskConfig* c = Class(i);
    if (c == nullptr)
        return 0;
    // SetData takes all three values, so the two that are not being changed are read back and
    // written again.
    c->SetData(draw, GetColor(i), GetTransparency(i));
    return 1;
}

BOOL WvDataParmMaskConfig::SetColor(int i, COLORREF colour)
{
    WvMaskConfig* c = Class(i);
    if (c == nullptr)
        return 0;
    c->SetData(IsDraw(i), colour, GetTransparency(i));
    return 1;
}

BOOL WvDataParmMaskConfig::SetTransparency(int i, float transparency)
{
    WvMaskConfig* c = Class(i);
    if (c == nullptr)
        return 0;
    c->SetData(IsDraw(i), GetColor(i), transparency);
    return 1;
}

int WvDataParmMaskConfig::IsDrawCount() const
{
    int count = 0;
    // Any nonzero draw value counts as one class.
    for (int i = 0; i < m_classes.GetSize(); ++i)
        count += IsDraw(i) ? 1 : 0;
    return count;
}
