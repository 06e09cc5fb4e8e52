#include "WvCommonCtrl/WvUIUtil.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvUtil/WvUtil.h"

#include <optional>

namespace {

constexpr int kSubTypeL2A = 4;

CString ProductName(const char* level, const CString& area, const CString& time)
{
    return CString("ARDE_VEXA_") + level + area + time + ".he5";
}

}  // namespace

CString WvUIUtil::GetAreaText(int area)
{
    CString text("_GA");
    if (area != 0)
        text.Format("_GA%d", area);
    return text;
}

int WvUIUtil::GetL2FileNameRegular(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                                   CString* folder, CString* fileName)
{
    CString dir, name;
    if (!FilterFolderandFilename(level1BPath, &dir, &name) || name.IsEmpty())
        return 0;
    WvDataSetL1B l1b(3);
    if (!l1b.OpenDataSet(dir, name, 0))
        return 0;
    const CString area = GetAreaText(l1b.GetAreaIndex());
    const CString time = l1b.GetFileNameTime().Format("_%Y%m%d%H%M%S");
    if (l2a)
        *l2a = ProductName("L2A", area, time);
    if (l2b)
        *l2b = ProductName("L2B", area, time);
    if (l2c)
        *l2c = ProductName("L2C", area, time);
    if (l2p)
        *l2p = ProductName("L2P", area, time);
    if (folder)
        *folder = dir;
    if (fileName)
        *fileName = name;
    return 1;
}

int WvUIUtil::GetL2FileName(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                            CString* folder, CString* fileName)
{
    CString dir, name;
    if (!FilterFolderandFilename(level1BPath, &dir, &name))
        name = level1BPath;
    if (name.Find("ARDE_VEXA_L1B") < 0)
        return 0;
    CString* outputs[] = {l2a, l2b, l2c, l2p};
    const char* levels[] = {"ARDE_VEXA_L2A", "ARDE_VEXA_L2B", "ARDE_VEXA_L2C", "ARDE_VEXA_L2P"};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i]) {
            *outputs[i] = name;
            outputs[i]->Replace("ARDE_VEXA_L1B", levels[i]);
        }
    }
    if (folder)
        *folder = dir;
    if (fileName)
        *fileName = name;
    return 1;
}

int WvUIUtil::GetL3FileNameRegular(const CStringArray& level2Paths, CString* l3, CString* l3p, int showErrors)
{
    // Every message is "[<file>] <what is wrong>".
    auto fail = [showErrors](const char* wrong, const CString& what) {
        if (showErrors)
            WvUtil::AfxMessageBox("[%s] %s", what.GetString(), wrong);
        return 0;
    };
    if (level2Paths.GetSize() == 0)
        return 0;
    int area = -1;
    std::optional<CTime> earliest;
    for (INT_PTR i = 0; i < level2Paths.GetSize(); ++i) {
        const CString& path = level2Paths.GetAt(i);
        CString dir, name;
        if (!FilterFolderandFilename(path, &dir, &name))
            name = path;
        WvDataSetL2 set(3, CString());
        if (!set.OpenDataSet(dir, name, 0))
            return fail("is open fail.", name);
        if (set.GetDataSetTypeSub() != kSubTypeL2A)
            return fail("is Not L2A File", name);
        if (area == -1)
            area = set.GetAreaIndex();
        else if (set.GetAreaIndex() != area)
            return fail("area information is wrong", name);
        for (INT_PTR j = 0; j < level2Paths.GetSize(); ++j)
            if (j != i && level2Paths.GetAt(j).CompareNoCase(path) == 0)
                return fail("file is duplicate", path);
        const CTime time = set.GetFileNameTime();
        if (!earliest || time < *earliest)
            earliest = time;
    }
    const CString areaText = GetAreaText(area);
    const CString timeText = earliest->Format("_%Y%m%d%H%M%S");
    if (l3)
        *l3 = ProductName("L3", areaText, timeText);
    if (l3p)
        *l3p = ProductName("L3P", areaText, timeText);
    return 1;
}
