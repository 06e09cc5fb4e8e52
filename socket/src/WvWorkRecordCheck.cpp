#include "WvSocket/WvWorkRecordStream.h"

#include "WvParm/WvDataServerSchedule.h"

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

constexpr Rule kRules[] = {
    {"server index out of range",
     [](const tagWvParmWork& w) { return w.serverIndex >= 0 && w.serverIndex < WvDataServerSchedule::kMaxServer; }},
    {"port out of range", [](const tagWvParmWork& w) { return w.port >= 0 && w.port <= kMaxPort; }},
    {"negative image window",
     [](const tagWvParmWork& w) { return w.rowStart >= 0 && w.rowEdge >= 0 && w.colStart >= 0 && w.colEdge >= 0; }},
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
