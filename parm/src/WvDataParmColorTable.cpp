#include "WvParm/WvDataParmColorTable.h"

#include "ColorPalettes.h"
#include "ParmStaging.h"
#include "WvParm/WvParmExport.h"
#include "WvUtil/WvUtil.h"

#include "platform/profile.h"

#include <optional>
#include <string>
#include <string_view>

IMPLEMENT_DYNAMIC(WvDataParmColorTable, WvDataParmList)

namespace {

constexpr int kExtraSectionBase = 1000;

// Descriptions with a band number: "Band <n> <suffix>", n from 1 to 8.
struct BandFamily {
    std::string_view suffix;
    int first;      // table of band 1
    bool perBand;   // one table per band, else one for every band
};
constexpr BandFamily kBandFamilies[] = {
    {"Image Pixel Values", 1, true},
    {"LW Image Pixel Values", 9, true},
    {"NLW Image Pixel Values", 17, true},
    {"RRS Image Pixel Values", 25, true},
    {"A Image Pixel Values", 45, false},
    {"BB Image Pixel Values", 46, false},
    {"Rayleigh Corrected Reflectance Image Pixel Values", 48, true},
};

struct NamedProduct {
    std::string_view description;
    int table;
};
constexpr NamedProduct kNamedProducts[] = {
    {"KD490 Image Pixel Values", 33},
    {"CDOM Image Pixel Values", 34},
    {"CHL Image Pixel Values", 35},
    {"RI Image Pixel Values", 36},
    {"TSS Image Pixel Values", 37},
    {"VIS Image Pixel Values", 38},
    {"DUST AOT Image Pixel Values", 39},
    {"DUST FMF Image Pixel Values", 41},
    {"LAND NDVI Image Pixel Values", 43},
    {"LAND EVI Image Pixel Values", 44},
    {"Band R Image Pixel Values", 62},
    {"Band G Image Pixel Values", 63},
    {"Band B Image Pixel Values", 64},
    {"Composite 3-band Image Pixel Values", 65},
    {"Mask Image Pixel Values", 47},
    {"Landmask Image Pixel Values", 47},
    {"FGI Image Pixel Values", 56},
    {"GPP Image Pixel Values", 57},
    {"NPP Image Pixel Values", 58},
    {"WQL Image Pixel Values", 59},
    {"SST Image Pixel Values", 60},
    {"PAR Image Pixel Values", 61},
};

int BandProductID(std::string_view text)
{
    constexpr std::string_view prefix = "Band ";
    if (text.size() < prefix.size() + 2 || !text.starts_with(prefix))
        return -1;
    const char digit = text[prefix.size()];
    if (digit < '1' || digit > '8' || text[prefix.size() + 1] != ' ')
        return -1;
    const int band = digit - '0';
    const std::string_view suffix = text.substr(prefix.size() + 2);
    for (const auto& family : kBandFamilies)
        if (suffix == family.suffix)
            return family.perBand ? family.first + band - 1 : family.first;
    return -1;
}

}  // namespace

WvDataParmColorTable::WvDataParmColorTable(CString path, int writeDefault)
    : WvDataParmList(path, writeDefault)
{
    InitKeyString();
}

WvDataParmColorTable::WvDataParmColorTable(int writeDefault) : WvDataParmList(writeDefault)
{
    InitKeyString();
}

WvDataParmColorTable::~WvDataParmColorTable() = default;

int WvDataParmColorTable::InitKeyString()
{
    SetListKeys("COLOR_COMMON", "LIST_COUNT");
    m_strKeyPrefix = "PRODUCT";
    m_strKeyName = "NAME";
    m_strKeyLogScale = "IS_LOGSCALE";
    m_strKeyAutoRange = "IS_AUTORANGE";
    m_strKeyMin = "MIN_VALUE";
    m_strKeyMax = "MAX_VALUE";
    m_strKeyFillValue = "FILL_VALUE";
    m_strKeyFillColor = "FILL_COLOR";
    m_strKeyColor = "COLOR";
    return InitColorTable();
}

int WvDataParmColorTable::InitColorTable()
{
    using namespace talv::color;
    ClearList();
    m_arrTable.SetSize(kBuiltInCount);
    for (const ProductTableRun& run : ProductTableRuns()) {
        for (int k = 0; k < run.count; ++k) {
            CString name = run.name;
            if (run.count > 1)
                name += std::to_string(k + 1).c_str();
            m_arrTable[run.first + k].Init(name, 0, run.autoRange, run.minimum, run.maximum,
                                           run.fillValue, 0, GetPalette(run.palette).data());
        }
    }
    for (int index = kExtraFirst; index < kBuiltInCount; ++index)
        m_arrTable[index].SetNameAndRGB(ExtraTableName(index),
                                        GetPalette(ExtraPalette(index)).data(), kPaletteEntries);
    return 1;
}

int WvDataParmColorTable::ClearList()
{
    m_arrTable.RemoveAll();
    return 1;
}

int WvDataParmColorTable::ReadListParameter(int)
{
    return 1;
}

int WvDataParmColorTable::WriteListParameter()
{
    return 1;
}

WvParmColorTable* WvDataParmColorTable::GetColorTable(int index)
{
    return index >= 0 && index < GetCount() ? &m_arrTable[index] : nullptr;
}

CString WvDataParmColorTable::GetTableSection(int index) const
{
    const int number = index < talv::color::kExtraFirst
                           ? index
                           : kExtraSectionBase + index - talv::color::kExtraFirst;
    return GetSectionString(m_strKeyPrefix, number);
}

int WvDataParmColorTable::ReadParameters()
{
    if (!IsFile()) {
        // A set that cannot be stored still holds its tables; the reason
        // stays in the last-error text.
        CreateWithDefaults();
        return 1;
    }
    if (!ReadVersion())
        return 0;
    // Keys missing from the file are written back, when the set writes
    // defaults, in one write for the whole set.
    std::optional<platform::ProfileBatch> batch;
    if (m_bWriteDefault)
        batch.emplace(m_strPathname.GetString());
    for (int index = 0; index < talv::color::kBuiltInCount; ++index)
        ReadColorTable(index, nullptr);
    if (batch && batch->Commit() != 0)
        WvParmLog("colour tables not written back: %s", m_strPathname.GetString());
    return 1;
}

int WvDataParmColorTable::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        if (!WriteVersion())
            return 0;
        if (!WriteParameter(m_strListSection, m_strKeyListCount, GetCount()))
            return 0;
        for (int index = 0; index < GetCount(); ++index)
            if (!WriteColorTable(index, nullptr))
                return 0;
        return 1;
    });
}

WvParmColorTable* WvDataParmColorTable::TableFor(int index, WvParmColorTable* table)
{
    if (index < 0)
        return nullptr;
    return table != nullptr ? table : GetColorTable(index);
}

int WvDataParmColorTable::ReadColorTable(int index, WvParmColorTable* table)
{
    table = TableFor(index, table);
    if (table == nullptr)
        return 0;
    const CString section = GetTableSection(index);
    // A missing key is written back only when the set writes defaults, and
    // then with the table's other keys in one write.
    std::optional<platform::ProfileBatch> batch;
    if (m_bWriteDefault)
        batch.emplace(m_strPathname.GetString());
    ReadParameter(section, m_strKeyName, table->m_strName);
    ReadParameter(section, m_strKeyLogScale, table->m_nLogScale);
    ReadParameter(section, m_strKeyAutoRange, table->m_nAutoRange);
    ReadParameter(section, m_strKeyMin, table->m_fMin);
    ReadParameter(section, m_strKeyMax, table->m_fMax);
    ReadParameter(section, m_strKeyFillValue, table->m_fFillValue);
    int fillColor = static_cast<int>(table->m_dwFillColor);
    ReadParameter(section, m_strKeyFillColor, fillColor);
    table->m_dwFillColor = static_cast<DWORD>(fillColor);

    int palette[WvParmColorTable::kEntries];
    for (int i = 0; i < WvParmColorTable::kEntries; ++i)
        palette[i] = static_cast<int>(table->m_dwColor[i]);
    ReadParameterOneArray(section, m_strKeyColor, WvParmColorTable::kEntries, palette, nullptr, 1);
    for (int i = 0; i < WvParmColorTable::kEntries; ++i)
        table->m_dwColor[i] = static_cast<DWORD>(palette[i]);
    if (batch && batch->Commit() != 0)
        WvParmLog("colour table not written back: %s", m_strPathname.GetString());
    return 1;
}

int WvDataParmColorTable::WriteColorTable(int index, WvParmColorTable* table)
{
    table = TableFor(index, table);
    if (table == nullptr)
        return 0;
    // The section is written whole: one file write per table instead of
    // one per key, and never a table half old, half new.
    std::string palette;
    palette.reserve(WvParmColorTable::kEntries * 9);
    for (int i = 0; i < WvParmColorTable::kEntries; ++i) {
        if (i)
            palette += ',';
        palette += std::to_string(static_cast<int>(table->m_dwColor[i]));
    }
    const struct {
        const CString& key;
        CString value;
    } lines[] = {
        {m_strKeyName, table->m_strName},
        {m_strKeyLogScale, IntToString(table->m_nLogScale)},
        {m_strKeyAutoRange, IntToString(table->m_nAutoRange)},
        {m_strKeyMin, FloatToString(table->m_fMin)},
        {m_strKeyMax, FloatToString(table->m_fMax)},
        {m_strKeyFillValue, FloatToString(table->m_fFillValue)},
        {m_strKeyFillColor, IntToString(static_cast<int>(table->m_dwFillColor))},
        {m_strKeyColor, CString(palette.c_str())},
    };
    CString text;
    for (const auto& line : lines)
        text += line.key + "=" + line.value + "\n";
    return WriteParameterSection(GetTableSection(index), text);
}

int WvDataParmColorTable::GetProductID(CString description)
{
    const std::string_view text(static_cast<const char*>(description));
    if (text.empty())
        return 0;
    if (const int band = BandProductID(text); band >= 0)
        return band;
    for (const auto& product : kNamedProducts)
        if (text == product.description)
            return product.table;
    return 0;
}

WvParmColorTable* WvDataParmColorTable::GetProductTable(CString description)
{
    return GetColorTable(GetProductID(description));
}

int WvDataParmColorTable::Export(CString path)
{
    return WvParmExport(*this, path);
}

int WvDataParmColorTable::Import(CString path)
{
    if (!SetPathnameAndCheck(path))
        return 0;
    InitKeyString();
    return ReadParameters();
}

// ---- one table of a colour file, by product description ----

int WvParmColorTable::ReadColorTable(CString path, CString description)
{
    if (path.IsEmpty()) {
        CString folder;
        if (!WvUtil::ReadTALVInterConfigPath(folder))
            return 0;
        path = folder + "/" + "TALV_color.ini";
    }
    WvDataParmColorTable set(path, 1);
    if (!set.IsFile())
        return 0;
    return set.ReadColorTable(WvDataParmColorTable::GetProductID(description), this);
}

int WvParmColorTable::WriteColorTable(CString path, CString description)
{
    WvDataParmColorTable set(path, 1);
    if (!set.IsFile())
        return 0;
    return set.WriteColorTable(WvDataParmColorTable::GetProductID(description), this);
}
