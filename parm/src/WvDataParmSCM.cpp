#include "WvParm/WvDataParmSCM.h"
#include "WvUtil/WvImager.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(WvDataParmSCM, WvDataParmList)

namespace {

constexpr float kDefaultEntry[8] = {0, 0, WvImager::kGridColumns, WvImager::kGridRows, 20, 1, 1, 70};

}  // namespace

WvDataParmSCM::WvDataParmSCM(CString path, int writeDefault)
    : WvDataParmListT(path, writeDefault)
{
    InitKeyString();
}

WvDataParmSCM::WvDataParmSCM(int writeDefault) : WvDataParmListT(writeDefault)
{
    InitKeyString();
}

int WvDataParmSCM::InitKeyString()
{
    SetListKeys("SCM_COMMON");
    return WvDataParmListT::InitKeyString();
}

void WvDataParmSCM::AddDefaultEntries()
{
    WvSCM entry;
    std::copy(std::begin(kDefaultEntry), std::end(kDefaultEntry), entry.value);
    AddParameter(entry);
}

void WvDataParmSCM::DeclareEntryKeys(WvParmKeys& keys, WvSCM& entry, int index)
{
    keys.Section(GetSectionString("SCM_LIST", index));
    keys.FloatArray("SCM", entry.value, 8, kDefaultEntry);
}

int WvDataParmSCM::OnNoEntries()
{
    ResetEntries();
    return WriteListParameter();
}

WvSCM WvDataParmSCM::ParameterSCM(float v1, float v2, float v3, float v4, float v5, float v6,
                                  float v7)
{
    return WvSCM{{v1, v2, v3, v4, v5, v6, v7, kDefaultEntry[7]}};
}

int WvDataParmSCM::AddParameter(float v1, float v2, float v3, float v4, float v5, float v6,
                                float v7)
{
    return AddParameter(ParameterSCM(v1, v2, v3, v4, v5, v6, v7));
}

int WvDataParmSCM::InsertParameter(int at, float v1, float v2, float v3, float v4, float v5,
                                   float v6, float v7)
{
    return InsertParameter(at, ParameterSCM(v1, v2, v3, v4, v5, v6, v7));
}

int WvDataParmSCM::SetParameter(int at, float v1, float v2, float v3, float v4, float v5,
                                float v6, float v7)
{
    WvSCM* target = GetParameter(at);
    if (target == nullptr)
        return 0;
    WvSCM entry = ParameterSCM(v1, v2, v3, v4, v5, v6, v7);
    entry.value[7] = target->value[7];
    return SetParameter(at, entry);
}
