#include "WvParm/WvDataParmWQL.h"

#include "ParmStaging.h"

#include "ParmText.h"

#include "platform/profile.h"

IMPLEMENT_DYNAMIC(WvDataParmWQL, WvDataParmL2)

namespace {

// More grades than any table needs; bounds what a damaged file can ask for.
constexpr int kMaxGrades = 1000;

constexpr const char* kPrefixes[] = {"CHL_GRADE", "TSS_GRADE", "CDOM_GRADE", "SORT_GRADE"};

struct Grade {
    float lower, upper, grade;
};

// The built-in tables. TSS has no grade for 50 to 100: such values take the
// last grade.
constexpr Grade kGradeDefaults[4][5] = {
    {{0, 0.5f, 0.33f}, {0.5f, 1, 0.66f}, {1, 5, 1}, {5, 10, 1.33f}, {10, 9999, 1.66f}},
    {{0, 1, 0.33f}, {1, 5, 0.66f}, {5, 10, 1}, {10, 50, 1.33f}, {100, 9999, 1.66f}},
    {{0, 0.1f, 0.33f}, {0.1f, 0.5f, 0.66f}, {0.5f, 1, 1}, {1, 1.5f, 1.33f}, {1.5f, 9999, 1.66f}},
    {{-9999, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 9999, 5}},
};

CString GradeKey(const CString& prefix, int number)
{
    CString key;
    key.Format("%s%d", prefix.GetString(), number);
    return key;
}

// Whether the key holds a value; nothing is written back.
bool HasValue(const CString& file, const CString& section, const CString& key, CString* value)
{
    char buffer[64];
    if (file.IsEmpty() ||
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file) == 0)
        return false;
    if (value != nullptr)
        *value = buffer;
    return true;
}

template <class InRange>
float Find(const WvWQLGradeArray& table, float x, InRange inRange)
{
    if (table.IsEmpty())
        return 0.0f;
    for (const WvWQLGrade& g : table)
        if (inRange(g, x))
            return g.m_fGrade;
    return x < 0.0f ? table[0].m_fGrade : table[table.GetUpperBound()].m_fGrade;
}

}  // namespace

WvDataParmWQL::WvDataParmWQL(CString path, int writeDefault) : WvDataParmL2(path, writeDefault)
{
    InitKeyString();
}

WvDataParmWQL::WvDataParmWQL(int writeDefault) : WvDataParmL2(writeDefault) { InitKeyString(); }

int WvDataParmWQL::InitKeyString()
{
    InitSection("WQL");
    for (int t = 0; t < TableCount; ++t) {
        m_tables[t].RemoveAll();
        for (const Grade& g : kGradeDefaults[t])
            m_tables[t].Add(WvWQLGrade(g.lower, g.upper, g.grade));
    }
    return 1;
}

int WvDataParmWQL::ReadParameters()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (!ReadVersion())
        return 0;
    for (int t = 0; t < TableCount; ++t)
        ReadGrade(m_strSection, kPrefixes[t], m_tables[t]);
    return 1;
}

int WvDataParmWQL::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        if (!WriteVersion())
            return 0;
        for (int t = 0; t < TableCount; ++t)
            if (!WriteGrade(m_strSection, kPrefixes[t], m_tables[t]))
                return 0;
        return 1;
    });
}

int WvDataParmWQL::WriteGrade(CString section, CString prefix, const WvWQLGradeArray& table)
{
    const int count = static_cast<int>(table.GetSize());
    if (!WriteParameter(section, prefix + "_COUNT", count))
        return 0;
    for (int i = 0; i < count; ++i) {
        float values[3];
        table[i].GetData(values);
        if (!WriteParameterOneArray(section, GradeKey(prefix, i + 1), 3, values))
            return 0;
    }
    // Keys of an earlier, longer table go: a file without its count key
    // reads as many grades as follow on.
    for (int n = count + 1; HasValue(m_strPathname, section, GradeKey(prefix, n), nullptr); ++n)
        if (!WritePrivateProfileString(section, GradeKey(prefix, n), nullptr, m_strPathname))
            return 0;
    return 1;
}

int WvDataParmWQL::ReadGrade(CString section, CString prefix, WvWQLGradeArray& table)
{
    const CString countKey = prefix + "_COUNT";
    int count = -1;
    CString text;
    if (HasValue(m_strPathname, section, countKey, &text)) {
        const int n = wvparm::ParseInt(text.str());
        if (n >= 0 && n <= kMaxGrades)
            count = n;
    }
    const bool counted = count >= 0;
    if (!counted) {
        count = static_cast<int>(table.GetSize());
        while (count < kMaxGrades &&
               HasValue(m_strPathname, section, GradeKey(prefix, count + 1), nullptr))
            ++count;
    }
    table.SetSize(count);
    for (int i = 0; i < count; ++i) {
        float values[3];
        table[i].GetData(values);
        ReadParameterOneArray(section, GradeKey(prefix, i + 1), 3, values);
        table[i].SetData(values);
    }
    if (!counted && m_bWriteDefault)
        WriteParameter(section, countKey, count);
    return 1;
}

float WvDataParmWQL::FindGrade(const WvWQLGradeArray& table, float x)
{
    return Find(table, x,
                [](const WvWQLGrade& g, float v) { return g.m_fLower <= v && v < g.m_fUpper; });
}

float WvDataParmWQL::FindGradeSort(float x) const
{
    return Find(m_tables[SORT], x,
                [](const WvWQLGrade& g, float v) { return g.m_fLower < v && v <= g.m_fUpper; });
}

WvWQLGrade WvDataParmWQL::GetGrade(Table t, int i) const
{
    return i >= 0 && i < m_tables[t].GetSize() ? m_tables[t][i] : WvWQLGrade();
}

void WvDataParmWQL::SetGrade(Table t, int i, const WvWQLGrade& g)
{
    if (i >= 0 && i < m_tables[t].GetSize())
        m_tables[t][i] = g;
}

void WvDataParmWQL::SetGradeTable(const WvWQLGradeArray& chl, const WvWQLGradeArray& tss,
                                  const WvWQLGradeArray& cdom, const WvWQLGradeArray& sort)
{
    m_tables[CHL].Copy(chl);
    m_tables[TSS].Copy(tss);
    m_tables[CDOM].Copy(cdom);
    m_tables[SORT].Copy(sort);
}

void WvDataParmWQL::GetGradeTable(WvWQLGradeArray& chl, WvWQLGradeArray& tss,
                                  WvWQLGradeArray& cdom, WvWQLGradeArray& sort) const
{
    chl.Copy(m_tables[CHL]);
    tss.Copy(m_tables[TSS]);
    cdom.Copy(m_tables[CDOM]);
    sort.Copy(m_tables[SORT]);
}
