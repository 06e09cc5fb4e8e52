#include "WvDB/WvProcUploaderLogtalv.h"

#include "WvDB/WvDBUtil.h"
#include "WvDB/WvProcLogtalv.h"

#include "WvDBLog.h"
#include "WvDBQuery.h"

#include "WvParm/WvDataServerSchedule.h"
#include "WvParm/WvLogFile.h"
#include "WvParm/WvRegKey.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcUploaderLogtalv, WvProcessDB)

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultCheckTime = 30;

// "Y" for a success, "N" for a failure; empty for records that are not
// uploaded.
CString DoneText(int code)
{
    if (code == 1)
        return "Y";
    if (code == -1 || (code >= 3 && code <= 10))
        return "N";
    return "";
}

// Module text of a group; empty for other groups.
CString ModuleText(int group)
{
    switch (group) {
    case 0:
        return "H";
    case 1:
        return "P";
    case 2:
        return "D";
    default:
        return "";
    }
}

bool Inside(const fs::path& file, const fs::path& root)
{
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    if (ec)
        return false;
    const auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}

// The newest stored time of one machine text.
struct Newest {
    CString machine;
    CTime time;
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("LOG_MACHINE", row.machine, false);
        visit("LOG_TIME", row.time, false);
    }
};

}  // namespace

WvProcUploaderLogtalv::WvProcUploaderLogtalv(WvWorkStatOwner* owner)
    : WvProcessDB(owner), m_pRows(std::make_unique<WvDataLogtalv>())
{
    m_strProcessName = "Query Mtdata Table";
    InitString();
}

WvProcUploaderLogtalv::~WvProcUploaderLogtalv()
{
    // The pass in progress, with its pause, ends; then the thread.
    EndLoop();
    DestroyForDeletion();
}

void WvProcUploaderLogtalv::InitString()
{
    WvRegKey key;
    CString check = "30";
    key.ReadValueTALV("TALV_LOG_CHECKTIME", check);
    char* end = nullptr;
    const long seconds = std::strtol(check.GetString(), &end, 10);
    if (end == check.GetString())
        m_nCheckTime = kDefaultCheckTime;
    else
        m_nCheckTime = static_cast<int>(std::clamp<long>(seconds, 1, 24 * 3600));

    // Read only: an empty default written here would point other programs
    // at no folder.
    std::vector<char> text(4096, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    if (key.GetValueTALV("TALV_WORK_LOG_PATH", text.data(), size))
        m_strLogFolder = CString(text.data());
}

CString WvProcUploaderLogtalv::MachineText(int machine) const
{
    if (m_pPlan == nullptr || (machine != 0 && machine != 1))
        return "";
    return m_pPlan->GetServerIP(machine);
}

int WvProcUploaderLogtalv::CheckLastTime()
{
    if (!ConnectDB())
        return 0;
    std::map<std::string, CTime> newest;
    // The newest row of each machine as a plain column, so that every
    // server hands it over as a time (an aggregate may come as text).
    bool unreadable = false;
    const int ok = wvdb::DAOAccess::Each<Newest>(
        Database(),
        {"SELECT LOG_MACHINE, LOG_TIME FROM (SELECT LOG_MACHINE, LOG_TIME, ROW_NUMBER() OVER"
         " (PARTITION BY LOG_MACHINE ORDER BY LOG_TIME DESC) AS ROW_ID FROM LOGTALV) D WHERE ROW_ID = 1",
         {}},
        [&](const Newest& row) {
            unreadable = unreadable || row.time.GetTime() <= 0;
            newest[row.machine.GetString()] = row.time;
        });
    DisConnectDB();
    // Without every machine's newest time, stored records would be stored
    // again.
    if (!ok || unreadable)
        return 0;
    m_storedByMachine = std::move(newest);
    m_newestByMachine = m_storedByMachine;
    NewestFromMachines();
    return 1;
}

void WvProcUploaderLogtalv::NewestFromMachines()
{
    // The months from the oldest machine's newest time on hold every record
    // that any machine may still add.
    m_bNoNewestTime = m_newestByMachine.empty() ? 1 : 0;
    m_timeNewest = CTime(0);
    for (const auto& [machine, time] : m_newestByMachine) {
        if (m_timeNewest.GetTime() == 0 || time < m_timeNewest)
            m_timeNewest = time;
    }
}

void WvProcUploaderLogtalv::AdvanceNewest(const std::map<std::string, CTime>& newest)
{
    for (const auto& [machine, time] : newest) {
        CTime& known = m_newestByMachine[machine];
        if (time > known)
            known = time;
    }
    NewestFromMachines();
}

int WvProcUploaderLogtalv::SearchFile()
{
    m_arrFileList.RemoveAll();
    std::error_code ec;
    const fs::path root = fs::canonical(fs::path(m_strLogFolder.GetString()), ec);
    if (ec)
        return 1;  // not there (yet): nothing to read
    CStringArray found;
    CArray<CTime> times;
    if (m_bNoNewestTime) {
        WvDBUtil::SearchFile(m_strLogFolder, found, times);
    } else {
        const CTime now = CTime::GetCurrentTime();
        int year = m_timeNewest.GetYear();
        int month = m_timeNewest.GetMonth();
        while (year < now.GetYear() || (year == now.GetYear() && month <= now.GetMonth())) {
            CString folder;
            folder.Format("%s/%04d/%02d", m_strLogFolder.GetString(), year, month);
            WvDBUtil::SearchFile(folder, found, times);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    std::vector<std::string> paths;
    for (INT_PTR i = 0; i < found.GetSize(); ++i) {
        if (Inside(fs::path(found[i].GetString()), root))
            paths.emplace_back(found[i].GetString());
    }
    // By name: one server's days in order.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        m_arrFileList.Add(CString(p.c_str()));
    return 1;
}

void WvProcUploaderLogtalv::ReadFile(const CString& path, std::map<std::string, CTime>& newest)
{
    struct stat st {};
    if (::stat(path.GetString(), &st) != 0)
        return;
    const std::string key = path.GetString();
    const auto known = m_read.find(key);
    const bool firstRead = known == m_read.end();
    // Logs only grow: a file of the size it had when last read holds
    // nothing new.
    if (!firstRead && known->second.size == st.st_size)
        return;
    const int start = firstRead ? 0 : known->second.lines;

    WvLogFile file;
    file.SetFilename(path);
    if (file.ReadLog(start)) {
        CString module;
        WvLogFile::LogList* list = file.GetLogList();
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            const WvLogData* record = list->GetNext(pos);
            const CString done = DoneText(record->GetCode());
            if (done.IsEmpty())
                continue;
            const CTime time = record->GetTime();
            if (time.GetTime() == -1)
                continue;
            const CString group = ModuleText(record->GetGroup());
            if (!group.IsEmpty())
                module = group;
            WvTableLogtalv row(-1.0, time, MachineText(record->GetMachine()), module, done, record->GetText());
            const std::string machine = row.GetLogmachine().GetString();
            if (firstRead) {
                // What an earlier uploader already stored for this machine.
                const auto stored = m_storedByMachine.find(machine);
                if (stored != m_storedByMachine.end() && time <= stored->second)
                    continue;
            }
            m_pRows->AddData(&row);
            CTime& latest = newest[machine];
            if (time > latest)
                latest = time;
        }
    }
    // A file that could not be read at all is tried again by the next pass.
    if (file.GetReadLineCount() > 0 || st.st_size == 0)
        m_read[key] = {std::max(start, file.GetReadLineCount()), st.st_size};
}

int WvProcUploaderLogtalv::ExecuteInsert()
{
    // A row the server refuses for its values would be refused on every
    // pass and hold up every row after it: it is set aside with its reason.
    const int done = wvdb::InsertLogRows(Database(), *m_pRows, [this](int index) {
        const WvTableLogtalv* row = m_pRows->GetData(index);
        WvDBLog("LOGTALV record of %s from \"%s\" set aside: %s", row->GetLogtime().Format("%Y-%m-%d %H:%M:%S").GetString(),
                row->GetLogmachine().GetString(), Database().GetError().GetString());
    });
    m_pRows->RemoveHead(done);
    m_nPending.store(m_pRows->GetDataCount(), std::memory_order_release);
    return m_pRows->GetDataCount() == 0 ? 1 : 0;
}

int WvProcUploaderLogtalv::ExecuteSQL()
{
    if (!m_pRows)
        return 0;
    if (m_strLogFolder.IsEmpty() || !fs::path(m_strLogFolder.GetString()).is_absolute()) {
        SendErrorMessage(DB_FAILED, "No absolute log folder in TALV_WORK_LOG_PATH");
        return 0;
    }
    // Retried until the table's newest rows are known: without them, records
    // stored by an earlier run would be stored again.
    while (IsLooping() && !CheckLastTime()) {
        for (int i = 0; i < m_nCheckTime * 10 && IsLooping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int result = 0;
    while (IsLooping()) {
        m_bIdle.store(0, std::memory_order_release);
        SearchFile();
        std::map<std::string, CTime> newest;
        for (INT_PTR i = 0; i < m_arrFileList.GetSize(); ++i)
            ReadFile(m_arrFileList[i], newest);
        // The next pass searches from the months of what this one found.
        if (!m_arrFileList.IsEmpty())
            AdvanceNewest(newest);
        m_nPending.store(m_pRows->GetDataCount(), std::memory_order_release);
        // No connection: the rows stay queued for the next pass.
        if (m_pRows->GetDataCount() > 0)
            result = ConnectDB() ? ExecuteInsert() : 0;
        else
            result = 1;
        DisConnectDB();
        m_bIdle.store(1, std::memory_order_release);
        for (int i = 0; i < m_nCheckTime * 10 && IsLooping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_bIdle.store(1, std::memory_order_release);
    return result;
}
