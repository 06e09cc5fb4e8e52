// How a browse image is made (L2ParameterBrI.ini): fill colour, output
// folder, three caption lines and the bands shown in red, green and blue.
// Its image format and JPEG quality are the COLOR_INFO values of the base.
#pragma once

#include "WvParm/WvDataParmL2.h"

// One caption line. The caption holds "%s" where the observation time goes.
class WvBITitle {
public:
    explicit WvBITitle(int line = 1) { Init(line); }
    WvBITitle(int line, int alignment, int size, CString caption, DWORD colour)
    {
        Init(line, alignment, size, caption, colour);
    }

    // The defaults of line 0, 1 or (any other value) 2, in yellow.
    void Init(int line);
    void Init(int line, int alignment, int size, CString caption, DWORD colour);

    // "alignment,size,colour,caption", colour as a decimal 0x00BBGGRR.
    CString GetKeyValue() const;
    // Exactly four fields: alignment, size and colour as integers (atoi
    // rules), then the caption. Any other count changes nothing.
    void SetData(const CStringArray& fields);
    // Parses a text made by GetKeyValue; the caption is everything after the
    // third comma, so it may hold commas itself. 0 and nothing changed when
    // the text has fewer than four fields.
    int SetKeyValue(const CString& text);

    // The caption with its first "%s" replaced by the time; every other
    // character, '%' included, stays as it is. The caption is text from a
    // file and is never used as a format.
    CString MakeCaption(const CString& time) const;

    int m_nLine = 0;
    int m_nAlignment = 0;  // 0 left, 1 centre, 2 right
    int m_nFontSize = 0;
    CString m_strCaption;
    DWORD m_dwColor = 0;
};

// FILE_INFO, COLOR_INFO; BROWSING_IMAGE_FORMAT with FILL_COLOR ("r,g,b"),
// SAVE_PATHNAME and IMAGE_TITLE1..3; BAND_COMPOSITE with RED_BAND,
// GREEN_BAND and BLUE_BAND (band numbers from 0).
class WvDataParmBI : public WvDataParmL2 {
    DECLARE_DYNAMIC(WvDataParmBI)
public:
    WvDataParmBI(CString path, int writeDefault);
    explicit WvDataParmBI(int writeDefault = 1);

    // The level-2 section stays empty: the keys have sections of their own.
    int InitKeyString() override;

    int GetRedBand() const { return m_v.redBand; }
    int GetGreenBand() const { return m_v.greenBand; }
    int GetBlueBand() const { return m_v.blueBand; }
    void SetRedBand(int band) { m_v.redBand = band; }
    void SetGreenBand(int band) { m_v.greenBand = band; }
    void SetBlueBand(int band) { m_v.blueBand = band; }
    DWORD GetFillColor() const { return m_v.fillColor; }
    int SetFillColor(DWORD colour);
    CString GetSavePathname() const { return m_v.savePathname; }
    int SetSavePathname(CString path);

    void GetImageTitle1(WvBITitle& out) const { out = m_v.titles[0]; }
    void GetImageTitle2(WvBITitle& out) const { out = m_v.titles[1]; }
    void GetImageTitle3(WvBITitle& out) const { out = m_v.titles[2]; }
    // n = 0, 1, 2 selects caption line 1, 2, 3; another n leaves the
    // outputs untouched.
    void GetTitleInfo(int n, int& alignment, int& size, DWORD& colour, CString& caption) const;
    // Sets the line's settings, keeping its line number; another n changes
    // nothing.
    void SetTitleInfo(int n, int alignment, int size, DWORD colour, CString caption);

    // The level-2 base (path and flags included), then every value.
    WvDataParmBI& operator=(const WvDataParmBI& other);

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    static constexpr int kLines = 3;

    struct Values {
        CString savePathname;
        DWORD fillColor = 0;
        WvBITitle titles[kLines] = {WvBITitle(0), WvBITitle(1), WvBITitle(2)};
        int redBand = 0;
        int greenBand = 0;
        int blueBand = 0;
    } m_v;
};
