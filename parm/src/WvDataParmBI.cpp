#include "WvParm/WvDataParmBI.h"

#include "ParmText.h"

IMPLEMENT_DYNAMIC(WvDataParmBI, WvDataParmL2)

namespace {

constexpr DWORD kYellow = 65535;
constexpr const char* kLongCaption =
    "ARDE VEXA #%s# Level 1B RGB Color Image processed by TALV@Belmora Station";

}  // namespace

// ---- WvBITitle ----

void WvBITitle::Init(int line)
{
    switch (line) {
    case 0:
        Init(0, 1, 72, kLongCaption, kYellow);
        break;
    case 1:
        Init(1, 1, 14, kLongCaption, kYellow);
        break;
    default:
        Init(2, 1, 12, "VEXA%s", kYellow);
        break;
    }
}

void WvBITitle::Init(int line, int alignment, int size, CString caption, DWORD colour)
{
    m_nLine = line;
    m_nAlignment = alignment;
    m_nFontSize = size;
    m_strCaption = caption;
    m_dwColor = colour;
}

CString WvBITitle::GetKeyValue() const
{
    CString text;
    text.Format("%d,%d,%u,%s", m_nAlignment, m_nFontSize, static_cast<unsigned>(m_dwColor),
                m_strCaption.GetString());
    return text;
}

void WvBITitle::SetData(const CStringArray& fields)
{
    if (fields.GetSize() != 4)
        return;
    m_nAlignment = wvparm::ParseInt(fields[0].str());
    m_nFontSize = wvparm::ParseInt(fields[1].str());
    m_dwColor = static_cast<DWORD>(wvparm::ParseInt(fields[2].str()));
    m_strCaption = fields[3];
}

int WvBITitle::SetKeyValue(const CString& text)
{
    CStringArray fields;
    int start = 0;
    for (int i = 0; i < 3; ++i) {
        const int comma = text.Find(',', start);
        if (comma < 0)
            return 0;
        fields.Add(text.Mid(start, comma - start));
        start = comma + 1;
    }
    fields.Add(text.Mid(start));
    SetData(fields);
    return 1;
}

CString WvBITitle::MakeCaption(const CString& time) const
{
    CString caption = m_strCaption;
    const int at = caption.Find("%s");
    if (at >= 0) {
        caption.Delete(at, 2);
        caption.Insert(at, time);
    }
    return caption;
}

// ---- WvDataParmBI ----

WvDataParmBI::WvDataParmBI(CString path, int writeDefault) : WvDataParmL2(path, writeDefault)
{
    InitKeyString();
}

WvDataParmBI::WvDataParmBI(int writeDefault) : WvDataParmL2(writeDefault) { InitKeyString(); }

int WvDataParmBI::InitKeyString() { return InitSection(""); }

// A missing fill colour, folder or band is written back whatever the
// write-defaults flag; a missing caption line only when writing defaults.
void WvDataParmBI::DeclareKeys(WvParmKeys& k)
{
    k.Section("BROWSING_IMAGE_FORMAT");
    k.Text(
        "FILL_COLOR",
        [this] {
            return Int3ToString(GetRValue(m_v.fillColor), GetGValue(m_v.fillColor),
                                GetBValue(m_v.fillColor));
        },
        [this](const CString& text) {
            int r = GetRValue(m_v.fillColor), g = GetGValue(m_v.fillColor),
                b = GetBValue(m_v.fillColor);
            if (StrValueToInt3(text, r, g, b))
                m_v.fillColor = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
        },
        "0,0,0", WvParmKeys::Force);
    k.String("SAVE_PATHNAME", m_v.savePathname, "C:\\", WvParmKeys::Force);
    static constexpr const char* kTitleKeys[kLines] = {"IMAGE_TITLE1", "IMAGE_TITLE2",
                                                       "IMAGE_TITLE3"};
    for (int n = 0; n < kLines; ++n) {
        WvBITitle& title = m_v.titles[n];
        k.Text(
            kTitleKeys[n], [&title] { return title.GetKeyValue(); },
            [&title](const CString& text) { title.SetKeyValue(text); },
            WvBITitle(n).GetKeyValue());
    }
    k.Section("BAND_COMPOSITE");
    k.Int("RED_BAND", m_v.redBand, 5, WvParmKeys::Force);
    k.Int("GREEN_BAND", m_v.greenBand, 3, WvParmKeys::Force);
    k.Int("BLUE_BAND", m_v.blueBand, 0, WvParmKeys::Force);
}

int WvDataParmBI::SetFillColor(DWORD colour)
{
    m_v.fillColor = colour;
    return 1;
}

int WvDataParmBI::SetSavePathname(CString path)
{
    m_v.savePathname = path;
    return 1;
}

void WvDataParmBI::GetTitleInfo(int n, int& alignment, int& size, DWORD& colour,
                                CString& caption) const
{
    if (n < 0 || n >= kLines)
        return;
    const WvBITitle& title = m_v.titles[n];
    alignment = title.m_nAlignment;
    size = title.m_nFontSize;
    colour = title.m_dwColor;
    caption = title.m_strCaption;
}

void WvDataParmBI::SetTitleInfo(int n, int alignment, int size, DWORD colour, CString caption)
{
    if (n < 0 || n >= kLines)
        return;
    WvBITitle& title = m_v.titles[n];
    title.Init(title.m_nLine, alignment, size, caption, colour);
}

WvDataParmBI& WvDataParmBI::operator=(const WvDataParmBI& other)
{
    if (this == &other)
        return *this;
    WvDataParmL2::operator=(other);
    m_v = other.m_v;
    return *this;
}
