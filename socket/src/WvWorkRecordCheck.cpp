#include "WvSocket/WvWorkRecordStream.h"

#include "WvParm/WvDataServerSchedule.h"
#include "WvUtil/WvImager.h"

#include "platform/ctime.h"

#include <climits>
#include <cstdint>

namespace {

// Order fields hold -1 while no step is ordered.
constexpr std::int32_t kUnset = -1;
// Work indices of the largest schedule (level-2 normal: 15 works).
constexpr std::int32_t kMaxWorkIndex = 14;
// Process groups: level-2 normal, level-2 secondary, level-3.
constexpr std::int32_t kMaxProcessGroup = 2;
constexpr std::int32_t kMaxPort = 65535;

struct Rule {
    const char* reason;
    bool (*holds)(const tagWvParmWork&);
};

// start + edge in 64 bits, where neither can overflow.
constexpr std::int64_t End(std::int32_t start, std::int32_t edge)
{
    return std::int64_t{start} + edge;
}

constexpr Rule kRules[] = {
    {"server index out of range",
     [](const tagWvParmWork& w) { return w.serverIndex >= 0 && w.serverIndex < WvDataServerSchedule::kMaxServer; }},
    {"port out of range", [](const tagWvParmWork& w) { return w.port >= 0 && w.port <= kMaxPort; }},
    {"negative image window",
     [](const tagWvParmWork& w) { return w.rowStart >= 0 && w.rowEdge >= 0 && w.colStart >= 0 && w.colEdge >= 0; }},
    // A receiver adding start and edge in int would overflow.
    {"image window overflows",
     [](const tagWvParmWork& w) { return End(w.rowStart, w.rowEdge) <= INT_MAX && End(w.colStart, w.colEdge) <= INT_MAX; }},
    {"image window leaves the grid",
     [](const tagWvParmWork& w) {
         return End(w.rowStart, w.rowEdge) <= WvImager::kGridRows && End(w.colStart, w.colEdge) <= WvImager::kGridColumns;
     }},
    // Seconds since 1970 that a time value can hold.
    {"data time out of range", [](const tagWvParmWork& w) { return w.dataTime >= 0 && w.dataTime <= CTime::kLastTime; }},
    {"unknown process group",
     [](const tagWvParmWork& w) { return w.processGroup >= kUnset && w.processGroup <= kMaxProcessGroup; }},
    {"unknown process", [](const tagWvParmWork& w) { return w.processId >= kUnset && w.processId <= kMaxWorkIndex; }},
    {"unknown process mode", [](const tagWvParmWork& w) { return w.processMode >= kUnset; }},
};

}  // namespace

const char* WvCheckWorkRecord(const tagWvParmWork& work)
{
    for (const Rule& rule : kRules) {
        if (!rule.holds(work))
            return rule.reason;
    }
    return nullptr;
}
