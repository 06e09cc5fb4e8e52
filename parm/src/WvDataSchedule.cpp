#include "WvParm/WvDataSchedule.h"

#include "ParmPath.h"
#include "ParmStaging.h"

#include "WvUtil/WvLastError.h"
#include "WvUtil/WvUtil.h"

#include <algorithm>
#include <iterator>
#include <new>

IMPLEMENT_DYNAMIC(WvDataSchedule, WvDataParm)

namespace {

// Every output saved: bits 0 to 7.
constexpr unsigned kAllOutputs = 0xFF;
constexpr unsigned kBandMask = 0xFF;

// The works that SetAutoSaving sets, and what it sets them to.
struct AutoSaving {
    int work;
    unsigned mask;
};
constexpr AutoSaving kAutoSaving[] = {{2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {8, 0x0F}};

}  // namespace

WvDataSchedule::WvDataSchedule(CString path, int writeDefault)
    : WvDataSchedule(path, writeDefault, 0)
{
}

WvDataSchedule::WvDataSchedule(int writeDefault) : WvDataSchedule(writeDefault, 0) {}

WvDataSchedule::WvDataSchedule(CString path, int writeDefault, int workCount)
    : WvDataParm(path, writeDefault)
{
    m_v.workCount = workCount;
}

WvDataSchedule::WvDataSchedule(int writeDefault, int workCount)
    : WvDataParm(writeDefault)
{
    m_v.workCount = workCount;
}

int WvDataSchedule::InitKeyString() { return m_v.workCount > 0 ? 1 : 0; }

void WvDataSchedule::SetSectionPrefix(const CString& prefix)
{
    m_v.workSection = prefix + "_WORK_FLAG";
    m_v.timeSection = prefix + "_TIME_INFO";
}

WvDataSchedule& WvDataSchedule::operator=(const WvDataSchedule& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    m_v = other.m_v;
    m_tmWorkCheck = other.m_tmWorkCheck;
    m_v.works.resize(static_cast<std::size_t>(std::max(m_v.workCount, 0)));
    return *this;
}

// ---- built-in works ----

int WvDataSchedule::CreateWorks(const char* className, std::span<const WvScheduleWorkDef> works,
                                CTime checkTime)
{
    m_v.works.clear();
    try {
        m_v.works.resize(static_cast<std::size_t>(m_v.workCount));
    } catch (const std::bad_alloc&) {
        WvParmLog("%s::InitSchedule() [Failed to memory assignment. [memory=%d]]", className,
                  m_v.workCount * static_cast<int>(sizeof(tagWvScheduleWork)));
        m_v.works.clear();
        return 0;
    }
    for (std::size_t i = 0; i < works.size() && i < m_v.works.size(); ++i)
        m_v.works[i].name = works[i].name;
    m_tmWorkCheck = checkTime;
    return WvDataSchedule::InitSchedule();
}

int WvDataSchedule::InitSchedule()
{
    for (tagWvScheduleWork& work : m_v.works) {
        work.activated = 1;
        work.state = -1;
        work.mode = 0;
        work.serverId = 0;
        work.productSave = kAllOutputs;
    }
    m_v.data = CTime();
    m_v.sourceFile = CTime();
    m_v.workStart = CTime();
    m_v.workFinish = CTime();
    return InitWorkFlag();
}

int WvDataSchedule::IsEnableWorkProcess(int) { return 0; }

// ---- file ----

void WvDataSchedule::DeclareKeys(WvParmKeys& keys)
{
    for (int i = 0; i < static_cast<int>(m_v.works.size()); ++i) {
        tagWvScheduleWork& work = m_v.works[static_cast<std::size_t>(i)];
        keys.Section(GetSectionString(m_v.workSection, i));
        keys.Text(
            "WORK_NAME", [&] { return work.name; },
            [this, i](const CString& text) { SetWorkName(i, text); }, work.name);
        keys.Int("ACTIVATE", work.activated, work.activated);
        keys.Text(
            "PRODUCT_SAVE", [&] { return IntToString(static_cast<int>(work.productSave)); },
            [&](const CString& text) {
                int mask = static_cast<int>(work.productSave);
                StrValueToInt(text, mask);
                work.productSave = static_cast<unsigned>(mask);
            },
            IntToString(static_cast<int>(work.productSave)));
        keys.Int("PROCESS_MODE", work.mode, work.mode);
        keys.Int("PROCESS_MODE_SAVE", work.modeSave, work.modeSave);
        keys.Int("SERVER_ID", work.serverId, work.serverId);
    }
}

int WvDataSchedule::ReadListParameter(int)
{
    ApplyKeys(WvParmKeys::Read);
    return 1;
}

int WvDataSchedule::WriteListParameter() { return ApplyKeys(WvParmKeys::Write); }

int WvDataSchedule::ReadParameters()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (wvparm::RefusedRead(m_strPathname))
        return 0;
    if (m_v.workCount < 1)
        return 0;
    ReadListParameter(m_v.workCount);
    for (const auto& [key, time] : TimeKeys()) {
        CString text;
        if (ReadParameterString(m_v.timeSection, key, WriteTimeToString(*time), text, 0) == 0) {
            WvUtil_SetLastError("%s holds no schedule: %s of [%s] is missing", m_strPathname.GetString(), key,
                                m_v.timeSection.GetString());
            return 0;
        }
        if (!GetTimeFromString(text, *time)) {
            WvUtil_SetLastError("%s holds no schedule: %s of [%s] is no time", m_strPathname.GetString(), key,
                                m_v.timeSection.GetString());
            return 0;
        }
    }
    return 1;
}

int WvDataSchedule::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        if (m_v.workCount < 1 || !WriteListParameter())
            return 0;
        for (const auto& [key, time] : TimeKeys())
            if (!WriteParameterString(m_v.timeSection, key, WriteTimeToString(*time)))
                return 0;
        return 1;
    });
}

std::array<std::pair<const char*, CTime*>, 3> WvDataSchedule::TimeKeys()
{
    return {{{"WORK_CHECK_TIME", &m_tmWorkCheck},
             {"LAST_FILE_TIME", &m_v.sourceFile},
             {"LAST_DATA_TIME", &m_v.data}}};
}

// ---- works ----

tagWvScheduleWork* WvDataSchedule::Work(int work)
{
    return CheckWork(work) ? &m_v.works[static_cast<std::size_t>(work)] : nullptr;
}

const tagWvScheduleWork* WvDataSchedule::Work(int work) const
{
    return CheckWork(work) ? &m_v.works[static_cast<std::size_t>(work)] : nullptr;
}

int WvDataSchedule::CheckWork(int work) const
{
    return !m_v.works.empty() && work >= 0 && work < m_v.workCount &&
           work < static_cast<int>(m_v.works.size());
}

int WvDataSchedule::CheckBand(int bit) const
{
    return !m_v.works.empty() && bit >= 0 && bit < kBandCount;
}

CString WvDataSchedule::GetWorkName(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->name : CString();
}

int WvDataSchedule::SetWorkName(int work, CString name)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr || name.GetLength() > tagWvScheduleWork::kMaxName)
        return 0;
    w->name = name;
    return 1;
}

int WvDataSchedule::IsActivated(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->activated : 0;
}

int WvDataSchedule::SetActivate(int work, int activated)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->activated = activated;
    return 1;
}

int WvDataSchedule::GetStat(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->state : 0;
}

int WvDataSchedule::SetStat(int work, int state)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->state = state;
    return 1;
}

int WvDataSchedule::WorkFinish(int work, int state) { return SetStat(work, state); }

int WvDataSchedule::InitWorkFlag()
{
    for (tagWvScheduleWork& work : m_v.works)
        work.state = -1;
    return 1;
}

int WvDataSchedule::GetMode(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->mode : 0;
}

int WvDataSchedule::SetMode(int work, int mode)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->mode = mode;
    return 1;
}

int WvDataSchedule::GetModeSave(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->modeSave : 0;
}

int WvDataSchedule::SetModeSave(int work, int mask)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->modeSave = mask;
    return 1;
}

int WvDataSchedule::GetServerID(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->serverId : 0;
}

int WvDataSchedule::SetServerID(int work, int server)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->serverId = server;
    return 1;
}

// ---- product-save masks ----

unsigned WvDataSchedule::GetSaving(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr ? w->productSave : 0;
}

int WvDataSchedule::SetSaving(int work, unsigned mask)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr)
        return 0;
    w->productSave = mask;
    return 1;
}

int WvDataSchedule::IsSaving(int work, int k) const
{
    const tagWvScheduleWork* w = Work(work);
    if (w == nullptr || !CheckBand(k))
        return 0;
    return static_cast<int>(w->productSave & (1u << k));
}

int WvDataSchedule::SetSaving(int work, int k, int flag)
{
    tagWvScheduleWork* w = Work(work);
    if (w == nullptr || !CheckBand(k))
        return 0;
    const unsigned bit = 1u << k;
    w->productSave = (flag ? w->productSave | bit : w->productSave & ~bit) & kBandMask;
    return 1;
}

int WvDataSchedule::SetAutoSaving(int ac, int bd, int rrs, int iop)
{
    const int on[] = {ac, bd, rrs, iop};
    int result = 1;
    for (std::size_t i = 0; i < std::size(kAutoSaving); ++i)
        if (!SetSaving(kAutoSaving[i].work, on[i] ? kAutoSaving[i].mask : 0u))
            result = 0;
    return result;
}

// ---- dispatch ----

int WvDataSchedule::IsWorkDone(int work) const
{
    const tagWvScheduleWork* w = Work(work);
    return w != nullptr && w->activated && (w->state == 1 || w->state == 2);
}

int WvDataSchedule::GetWorkDoneCount(int server) const
{
    int count = 0;
    for (int i = 0; i < static_cast<int>(m_v.works.size()); ++i)
        if (m_v.works[static_cast<std::size_t>(i)].serverId == server && IsWorkDone(i))
            ++count;
    return count;
}

int WvDataSchedule::IsAllWorkDone() const
{
    for (int i = 0; i < static_cast<int>(m_v.works.size()); ++i)
        if (m_v.works[static_cast<std::size_t>(i)].activated && !IsWorkDone(i))
            return 0;
    return 1;
}

int WvDataSchedule::ArePrerequisitesDone(std::span<const WvScheduleWorkDef> works, int work) const
{
    if (work < 0 || work >= static_cast<int>(works.size()))
        return 0;
    return UnfinishedWorks(works[static_cast<std::size_t>(work)].needs) == 0 ? 1 : 0;
}

std::uint32_t WvDataSchedule::UnfinishedWorks(std::uint32_t works) const
{
    std::uint32_t unfinished = 0;
    for (int i = 0; i < 32; ++i)
        if ((works >> i & 1u) && !IsWorkDone(i))
            unfinished |= 1u << i;
    return unfinished;
}

int WvDataSchedule::GetNextWork(int server)
{
    for (int i = 0; i < static_cast<int>(m_v.works.size()); ++i) {
        const tagWvScheduleWork& w = m_v.works[static_cast<std::size_t>(i)];
        if (w.activated && w.state == -1 && (server == -1 || w.serverId == server) &&
            IsEnableWorkProcess(i))
            return i;
    }
    return -1;
}

// ---- order checks and mode text ----

const char* WvDataSchedule::BrokenProductRule(std::span<const int> flags,
                                              std::span<const WvProductRule> rules)
{
    auto anySet = [&](std::uint32_t set) {
        for (std::size_t i = 0; i < flags.size(); ++i)
            if ((set & (1u << i)) && flags[i])
                return true;
        return false;
    };
    auto allSet = [&](std::uint32_t set) {
        for (std::size_t i = 0; i < flags.size(); ++i)
            if ((set & (1u << i)) && !flags[i])
                return false;
        return true;
    };
    for (const WvProductRule& rule : rules)
        if (anySet(rule.when) && !allSet(rule.needs))
            return rule.message;
    return nullptr;
}

int WvDataSchedule::ShowBrokenRule(const char* message)
{
    if (message == nullptr)
        return 1;
    WvUtil::AfxMessageBox("%s", message);
    return 0;
}

CString WvDataSchedule::WorkModeString(std::span<const int> works) const
{
    CString text;
    for (const int work : works) {
        if (!IsActivated(work))
            continue;
        text.AppendFormat(text.IsEmpty() ? "%s=%d" : ", %s=%d", GetWorkName(work).GetString(),
                          GetMode(work));
    }
    return text;
}

// ---- times ----

int WvDataSchedule::SetDataTime(CTime time)
{
    m_v.data = time;
    return 1;
}

int WvDataSchedule::SetDataTime(std::int64_t time) { return SetDataTime(CTime(time)); }

int WvDataSchedule::SetSourceFileTime(CTime time)
{
    m_v.sourceFile = time;
    return 1;
}

int WvDataSchedule::SetSourceFileTime(std::int64_t time) { return SetSourceFileTime(CTime(time)); }

int WvDataSchedule::SetWorkStartTime(CTime time)
{
    m_v.workStart = time;
    return 1;
}

int WvDataSchedule::SetWorkFinishTime(CTime time)
{
    m_v.workFinish = time;
    return 1;
}

CString WvDataSchedule::GetDataTimeString() const
{
    CString text;
    text.Format("%04d%02d%02d%02d%02d%02d", m_v.data.GetYear(), m_v.data.GetMonth(),
                m_v.data.GetDay(), m_v.data.GetHour(), m_v.data.GetMinute(), m_v.data.GetSecond());
    return text;
}
