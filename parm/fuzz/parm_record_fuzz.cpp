// Reads an INI file of arbitrary bytes as one parameter record, every record
// through its key table, without write-back: the first byte picks the
// record (its row below), the rest is the file. What the record read must
// survive its own text form: exported, imported and exported again, the
// texts stay the same.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes one seed a record (the
// record's own defaults as its writer saves them) and ends.
#include "WvParm/WvDataParmAC.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmBD.h"
#include "WvParm/WvDataParmBF.h"
#include "WvParm/WvDataParmBI.h"
#include "WvParm/WvDataParmBandComp.h"
#include "WvParm/WvDataParmBandMath.h"
#include "WvParm/WvDataParmCDOM.h"
#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmDust.h"
#include "WvParm/WvDataParmF0.h"
#include "WvParm/WvDataParmFGI.h"
#include "WvParm/WvDataParmGCP.h"
#include "WvParm/WvDataParmIOP.h"
#include "WvParm/WvDataParmImportL3AUX.h"
#include "WvParm/WvDataParmKD.h"
#include "WvParm/WvDataParmLAND.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvDataParmMask.h"
#include "WvParm/WvDataParmNetDrive.h"
#include "WvParm/WvDataParmPP.h"
#include "WvParm/WvDataParmRI.h"
#include "WvParm/WvDataParmSCM.h"
#include "WvParm/WvDataParmServer.h"
#include "WvParm/WvDataParmTSS.h"
#include "WvParm/WvDataParmTransfer.h"
#include "WvParm/WvDataParmTransport.h"
#include "WvParm/WvDataParmVIS.h"
#include "WvParm/WvDataParmWCV.h"
#include "WvParm/WvDataParmWCVList.h"
#include "WvParm/WvDataParmWQL.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL2S.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using Make = std::unique_ptr<WvDataParm> (*)(const char* path);

template <class Record>
std::unique_ptr<WvDataParm> MakeRecord(const char* path)
{
    return std::make_unique<Record>(path, 0);
}

// A schedule has its works before it reads, as its users make it.
template <class Schedule>
std::unique_ptr<WvDataParm> MakeSchedule(const char* path)
{
    auto schedule = std::make_unique<Schedule>(path, 0);
    schedule->InitSchedule();
    return schedule;
}

struct Row {
    const char* name;
    Make make;
};

// A seed's first byte is its row: rows are only ever added at the end.
constexpr Row kRecords[] = {
    {"DP", MakeRecord<WvDataParmDP>},
    {"Transport", MakeRecord<WvDataParmTransport>},
    {"AC", MakeRecord<WvDataParmAC>},
    {"Annotation", MakeRecord<WvDataParmAnnotation>},
    {"BD", MakeRecord<WvDataParmBD>},
    {"BF", MakeRecord<WvDataParmBF>},
    {"BI", MakeRecord<WvDataParmBI>},
    {"BandComp", MakeRecord<WvDataParmBandComp>},
    {"BandMath", MakeRecord<WvDataParmBandMath>},
    {"CDOM", MakeRecord<WvDataParmCDOM>},
    {"CHL", MakeRecord<WvDataParmCHL>},
    {"ColorTable", MakeRecord<WvDataParmColorTable>},
    {"CT", MakeRecord<WvDataParmCT>},
    {"CA", MakeRecord<WvDataParmCA>},
    {"Contour", MakeRecord<WvDataParmContour>},
    {"Dust", MakeRecord<WvDataParmDust>},
    {"F0", MakeRecord<WvDataParmF0>},
    {"FGI", MakeRecord<WvDataParmFGI>},
    {"GCP", MakeRecord<WvDataParmGCP>},
    {"IOP", MakeRecord<WvDataParmIOP>},
    {"ImportL3AUX", MakeRecord<WvDataParmImportL3AUX>},
    {"KD", MakeRecord<WvDataParmKD>},
    {"LAND", MakeRecord<WvDataParmLAND>},
    {"LRIT", MakeRecord<WvDataParmLRIT>},
    {"Mask", MakeRecord<WvDataParmMask>},
    {"NetDrive", MakeRecord<WvDataParmNetDrive>},
    {"PP", MakeRecord<WvDataParmPP>},
    {"RI", MakeRecord<WvDataParmRI>},
    {"SCM", MakeRecord<WvDataParmSCM>},
    {"Server", MakeRecord<WvDataParmServer>},
    {"TSS", MakeRecord<WvDataParmTSS>},
    {"Transfer", MakeRecord<WvDataParmTransfer>},
    {"VIS", MakeRecord<WvDataParmVIS>},
    {"WCV", MakeRecord<WvDataParmWCV>},
    {"WCVList", MakeRecord<WvDataParmWCVList>},
    {"WQL", MakeRecord<WvDataParmWQL>},
    {"ScheduleL2N", MakeSchedule<WvDataScheduleL2N>},
    {"ScheduleL2S", MakeSchedule<WvDataScheduleL2S>},
    {"ScheduleL3", MakeSchedule<WvDataScheduleL3>},
    {"ServerSchedule", MakeRecord<WvDataServerSchedule>},
};
constexpr std::size_t kRecordCount = std::size(kRecords);

bool SameTexts(const WvParmKeys::Fields& a, const WvParmKeys::Fields& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].section != b[i].section || a[i].key != b[i].key || a[i].text != b[i].text)
            return false;
    return true;
}

// Each record's defaults as its writer saves them, behind its row byte.
bool WriteSeeds(const std::string& folder)
{
    for (std::size_t row = 0; row < kRecordCount; ++row) {
        const std::string ini = fuzzfile::RunFolder().Path() + "/defaults.ini";
        std::remove(ini.c_str());
        if (!kRecords[row].make(ini.c_str())->WriteParameters()) {
            std::fprintf(stderr, "cannot write the defaults of %s\n", kRecords[row].name);
            return false;
        }
        std::ifstream in(ini, std::ios::binary);
        std::ofstream out(folder + "/" + kRecords[row].name + ".ini", std::ios::binary);
        out.put(static_cast<char>(row));
        out << in.rdbuf();
    }
    return true;
}

}  // namespace

FUZZ_START_WITH_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = fuzzfile::RunFolder().Write("record.ini", data + 1, size - 1);
    if (path.empty())
        return 0;
    const std::unique_ptr<WvDataParm> record = kRecords[data[0] % kRecordCount].make(path.c_str());
    record->ReadParameters();
    const WvParmKeys::Fields read = record->ExportFields();
    record->ImportFields(read);
    if (!SameTexts(read, record->ExportFields()))
        std::abort();
    return 0;
}
