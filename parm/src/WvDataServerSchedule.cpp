/*
 * Keeps the server plan: the start times, the server count and one record per server with its
 * address, port, scene area and process. InitKeyString fills m_v with defaults, ReadParameters
 * replaces them from the file, and WriteParameters puts the plan back. The Declare methods name
 * the keys once for both directions, with ServerKeys carrying a server's values between file and
 * record. The accessors reach a record through Server, which turns a bad index into null, so they
 * answer 0 instead of touching memory outside the array.
 */
#include "WvParm/WvDataServerSchedule.h"

#include "ParmPath.h"
#include "ParmStaging.h"

#include "ParmText.h"
#include "WvUtil/WvImager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(WvDataServerSchedule, WvDataParm)

namespace {

constexpr const char* kCommonSection = "TALV_SYSTEM";
constexpr const char* kCountKey = "COUNT";
constexpr const char* kServerSection = "WORK_SYSTEM";
constexpr const char* kLocalAddress = "127.0.0.1";
constexpr int kFirstPort = 20002;
// The scene: every server covers all of it.
constexpr int kSceneRows = WvImager::kGridRows;
constexpr int kSceneColumns = WvImager::kGridColumns;
// Read in place of a missing PORT, for either server.
constexpr int kReadPort = 2002;
// "255.255.255.255".
constexpr int kMaxAddressLength = 15;

}  // namespace

// One server's keys as the file holds them.
struct WvDataServerSchedule::ServerKeys {
    CString address = kLocalAddress;
    int port = kReadPort;
    int rowStart = 0;
    int rowCount = kSceneRows;
    int colStart = 0;
    int colCount = kSceneColumns;
};

WvDataServerSchedule::WvDataServerSchedule(CString path, int writeDefault)
    : WvDataParm(path, writeDefault)
{
    InitKeyString();
}

WvDataServerSchedule::WvDataServerSchedule(int writeDefault) : WvDataParm(writeDefault)
{
    InitKeyString();
}

int WvDataServerSchedule::InitKeyString()
{
    // Every record gets usable values, not just the counted one, because DeclareKeys writes them
    // all. The ports count up from kFirstPort, so server 0 has 20002 and server 1 has 20003.
    for (int i = 0; i < kMaxServer; ++i) {
        tagWvParmWork& work = m_v.work[i];
        work = tagWvParmWork{};
        work.serverIndex = i;
        const unsigned char local[4] = {127, 0, 0, 1};
        std::copy_n(local, 4, work.ipAddress);
        work.port = kFirstPort + i;
        work.rowEdge = kSceneRows;
        work.colEdge = kSceneColumns;
        // Set to -1 so that a record without a process differs from the 0 that the getters return
        // for a bad index.
        work.processGroup = -1;
        work.processId = -1;
        work.processMode = -1;
    }
    // These values repeat the defaults in DeclareCommon and DeclareKeys; change both together, or
    // a new plan and a defaulted key will disagree.
    m_v.serverCount = 1;
    m_v.minuteL2N = 0;
    m_v.minuteL2S = 0;
    m_v.hourL3 = 21;
    m_v.startMode = 0;
    return 1;
}

// ---- keys ----

void WvDataServerSchedule::DeclareCommon(WvParmKeys& keys)
{
    keys.Section(kCommonSection);
    keys.Int("TIME_L2N", m_v.minuteL2N, 0);
    keys.Int("TIME_L2S", m_v.minuteL2S, 0);
    keys.Int("TIME_L3", m_v.hourL3, 21);
    keys.Int("START_MODE", m_v.startMode, 0);
}

void WvDataServerSchedule::DeclareServer(WvParmKeys& keys, int server, ServerKeys& values)
{
    keys.Section(GetSectionString(kServerSection, server));
    // The address is the one key marked Required.
    keys.String("IP_ADDRESS", values.address, kLocalAddress, WvParmKeys::Required);
    keys.Int("PORT", values.port, kFirstPort + server);
    keys.Int("ROW_START", values.rowStart, 0);
    keys.Int("ROW_COUNT", values.rowCount, kSceneRows);
    keys.Int("COL_START", values.colStart, 0);
    keys.Int("COL_COUNT", values.colCount, kSceneColumns);
}

void WvDataServerSchedule::DeclareKeys(WvParmKeys& keys)
{
    DeclareCommon(keys);
    // Lands in TALV_SYSTEM because DeclareCommon opened that section last, so it has to come
    // before the first DeclareServer, which switches sections.
    keys.Int(kCountKey, m_v.serverCount, 1);
    for (int i = 0; i < kMaxServer; ++i) {
        const tagWvParmWork& work = m_v.work[i];
        // Filled by position in the order of ServerKeys: address, port, rows, then columns. The
        // values are a temporary copy, which suits writing; anything read into them would be lost
        // at the end of the pass, so reading goes through ReadListParameter. The edges are written
        // as ROW_COUNT and COL_COUNT as they stand, without subtracting the start.
        ServerKeys values{GetServerIP(i), work.port, work.rowStart,
                          work.rowEdge,   work.colStart, work.colEdge};
        DeclareServer(keys, i, values);
    }
}

int WvDataServerSchedule::ReadParameters()
{
    // Without a file the defaults are created, and the 0 tells the caller that nothing was read.
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 0;
    }
    if (wvparm::RefusedRead(m_strPathname))
        return 0;
    WvParmKeys keys(*this, WvParmKeys::Read);
    DeclareCommon(keys);
    // Read apart from DeclareKeys and with 0 as its default, so that a missing COUNT can be told
    // from a real one. The default of 1 used there would hide the difference.
    int count = 0;
    ReadParameter(kCommonSection, kCountKey, count, 0);
    if (count > 0)
        return ReadListParameter(count);
    // No server named: the file gets the plan held.
    return WriteListParameter();
}

int WvDataServerSchedule::ReadListParameter(int count)
{
    // A count above kMaxServer is refused and the held count stays, while the loop below reads
    // kMaxServer sections whatever the count says.
    SetServerCount(count);
    for (int i = 0; i < kMaxServer; ++i) {
        ServerKeys values;
        // A new object for each server, so that GetResult speaks for this section alone. A failure
        // ends the read, with the servers before it already stored.
        WvParmKeys keys(*this, WvParmKeys::Read);
        DeclareServer(keys, i, values);
        if (!keys.GetResult())
            return 0;
        // Address and port are taken together: if the text is refused, the port from the file is
        // dropped too.
        SetServerAddress(i, values.address, values.port);
        // Columns go before rows here, the reverse of ServerKeys, and all four are ints, so the
        // compiler won't notice a swap.
        SetServerArea(i, values.colStart, values.colCount, values.rowStart, values.rowCount);
    }
    return 1;
}

int WvDataServerSchedule::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        // A plan without servers is refused before any key is written. ReadParameters would take
        // its COUNT of 0 as no list at all and write the held plan over it.
        if (m_v.serverCount < 1)
            return 0;
        return WriteListParameter();
    });
}

int WvDataServerSchedule::WriteListParameter() { return ApplyKeys(WvParmKeys::Write); }

WvDataServerSchedule& WvDataServerSchedule::operator=(const WvDataServerSchedule& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    m_v = other.m_v;
    return *this;
}

// ---- plan values ----

int WvDataServerSchedule::CheckServer(int server) { return server >= 0 && server < kMaxServer; }

int WvDataServerSchedule::SetServerCount(int count)
{
    // Only the upper end is checked, since the count must not exceed the records in m_v.work. Zero
    // and negative counts are stored, and WriteParameters then refuses the plan.
    if (count > kMaxServer)
        return 0;
    m_v.serverCount = count;
    return 1;
}

int WvDataServerSchedule::SetMinuteL2N(int minutes)
{
    m_v.minuteL2N = minutes;
    return 1;
}

int WvDataServerSchedule::SetMinuteL2S(int minutes)
{
    m_v.minuteL2S = minutes;
    return 1;
}

int WvDataServerSchedule::SetHourL3(int hour)
{
    m_v.hourL3 = hour;
    return 1;
}

// ---- server records ----

const tagWvParmWork* WvDataServerSchedule::Server(int server) const
{
    // The single range check behind the accessors; callers have to test for null before using the
    // record.
    return CheckServer(server) ? &m_v.work[server] : nullptr;
}

tagWvParmWork* WvDataServerSchedule::Server(int server)
{
    return CheckServer(server) ? &m_v.work[server] : nullptr;
}

// Points into the plan itself, so changes through it take effect at once and skip the checks of
// the setters. It is null for a bad index and must not outlive this object.
tagWvParmWork* WvDataServerSchedule::GetServerSchedule(int server) { return Server(server); }

int WvDataServerSchedule::GetServerSchedule(int server, tagWvParmWork& out) const
{
    const tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    out = *work;
    return 1;
}

// Replaces the whole record, serverIndex included, so the caller has to pass one that carries the
// right index.
int WvDataServerSchedule::SetServerSchedule(int server, const tagWvParmWork& in)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    *work = in;
    return 1;
}

// A bad index gives an empty text, which SetServerAddress would refuse.
CString WvDataServerSchedule::GetServerIP(int server) const
{
    const tagWvParmWork* work = Server(server);
    CString text;
    if (work != nullptr)
        text.Format("%d.%d.%d.%d", work->ipAddress[0], work->ipAddress[1], work->ipAddress[2],
                    work->ipAddress[3]);
    return text;
}

int WvDataServerSchedule::SetServerAddress(int server, CString address, int port)
{
    // The length counts blanks around the address as well, so a padded text can be refused
    // although its digits are fine.
    if (Server(server) == nullptr || address.GetLength() > kMaxAddressLength)
        return 0;
    // Fields between runs of separators; a fifth field and beyond are ignored.
    std::vector<std::string> fields;
    std::string field;
    // The added dot closes the last field, which would otherwise never be pushed. Empty fields are
    // skipped, so " 10.0..0.5 " gives 10, 0, 0 and 5.
    for (const char c : address.str() + '.') {
        if (std::strchr(".\r\n\t ", c) == nullptr) {
            field += c;
        } else if (!field.empty()) {
            fields.push_back(field);
            field.clear();
        }
    }
    if (fields.size() < 4)
        return 0;
    unsigned char octets[4];
    for (int k = 0; k < 4; ++k) {
        const int value = wvparm::ParseInt(fields[static_cast<std::size_t>(k)]);
        // Tested before the cast, because an unsigned char would turn 256 into 0 and store a
        // different address.
        if (value < 0 || value > 255)
            return 0;
        octets[k] = static_cast<unsigned char>(value);
    }
    // Only a whole address is taken: a refused text leaves the server as it was.
    return SetServerAddress(server, octets, port);
}

// octets is really a pointer, so its length goes unchecked and the caller has to supply four
// bytes.
int WvDataServerSchedule::SetServerAddress(int server, const unsigned char octets[4], int port)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    std::copy_n(octets, 4, work->ipAddress);
    work->port = port;
    return 1;
}

// The 0 for a bad index looks like a stored 0; a caller that needs to tell them apart can use
// GetServerSchedule, which reports the index separately.
int WvDataServerSchedule::GetServerPort(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->port : 0;
}

int WvDataServerSchedule::SetServerPort(int server, int port)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    work->port = port;
    return 1;
}

int WvDataServerSchedule::GetServerRowStart(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->rowStart : 0;
}

int WvDataServerSchedule::GetServerRowEdge(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->rowEdge : 0;
}

int WvDataServerSchedule::GetServerColStart(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->colStart : 0;
}

int WvDataServerSchedule::GetServerColEdge(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->colEdge : 0;
}

// On a bad index the four outputs keep what the caller had in them, so the result has to be tested
// first.
int WvDataServerSchedule::GetServerArea(int server, int& colStart, int& colEdge, int& rowStart,
                                        int& rowEdge) const
{
    const tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    colStart = work->colStart;
    colEdge = work->colEdge;
    rowStart = work->rowStart;
    rowEdge = work->rowEdge;
    return 1;
}

// Stores the area as given, without comparing it with the scene or with the start values.
int WvDataServerSchedule::SetServerArea(int server, int colStart, int colEdge, int rowStart,
                                        int rowEdge)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    work->colStart = colStart;
    work->colEdge = colEdge;
    work->rowStart = rowStart;
    work->rowEdge = rowEdge;
    return 1;
}

int WvDataServerSchedule::GetServerProcessGroup(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->processGroup : 0;
}

int WvDataServerSchedule::GetServerProcessID(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->processId : 0;
}

int WvDataServerSchedule::GetServerProcessMode(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->processMode : 0;
}

int WvDataServerSchedule::GetServerProcess(int server, int& group, int& id, int& mode) const
{
    const tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    group = work->processGroup;
    id = work->processId;
    mode = work->processMode;
    return 1;
}

int WvDataServerSchedule::SetServerProcess(int server, int group, int id, int mode)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    work->processGroup = group;
    work->processId = id;
    work->processMode = mode;
    return 1;
}

std::int64_t WvDataServerSchedule::GetServerTimeT(int server) const
{
    const tagWvParmWork* work = Server(server);
    return work != nullptr ? work->dataTime : 0;
}

int WvDataServerSchedule::SetServerTime(int server, std::int64_t time)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr)
        return 0;
    work->dataTime = time;
    return 1;
}

CTime WvDataServerSchedule::GetServerTime(int server) const
{
    // A bad index ends up as time 0, the start of the epoch, not as an error.
    return CTime(GetServerTimeT(server));
}

int WvDataServerSchedule::SetServerTime(int server, CTime time)
{
    return SetServerTime(server, time.GetTime());
}

int WvDataServerSchedule::GetServerProductSave(int server, int k) const
{
    const tagWvParmWork* work = Server(server);
    // Both indexes are checked, as k addresses a fixed array inside the record.
    if (work == nullptr || k < 0 || k >= tagWvParmWork::kProductSaveCount)
        return 0;
    return work->productSave[k];
}

int WvDataServerSchedule::SetServerProductSave(int server, int k, int value)
{
    tagWvParmWork* work = Server(server);
    if (work == nullptr || k < 0 || k >= tagWvParmWork::kProductSaveCount)
        return 0;
    work->productSave[k] = value;
    return 1;
}
