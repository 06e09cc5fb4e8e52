// Damaged sources that once crashed the PAR import or made the SST import
// allocate gigabytes for a minute: each is a failed import with a message
// naming the file, in a few seconds and without the memory.
#include "level3/ImportTestSupport.h"

#include "WvProc/WvDataPAR.h"
#include "WvProc/WvDataSST.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>

namespace {

long PeakKilobytes(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Processor time of this process and its children: unlike the clock, it
// does not grow when the machine is busy with other work.
std::chrono::microseconds CpuTime()
{
    std::chrono::microseconds total {};
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage {};
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    }
    return total;
}

TEST(DamagedImport, DamagedSourcesFailTheImportQuicklyAndInLittleMemory)
{
    struct Case {
        const char* file;
        std::string expected;
    };
    const Case cases[] = {
        {"nc-27s-1.8GB.nc", "has a damaged header: a count runs past the end of the file"},
        {"nc-60s-3.9GB.nc", "has a damaged header: a count runs past the end of the file"},
        {"segv-VPgetinfo.hdf", "names data outside the file"},
        // Passes the checks; the library crashes on it or refuses it,
        // depending on what it read before. Either way: a failed import.
        {"segv-VSPgetinfo.hdf", "segv-VSPgetinfo.hdf"},
    };
    talvtest::TempFolder out;
    const long selfBefore = PeakKilobytes(RUSAGE_SELF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(DAMAGED_INPUTS) + "/" + c.file;
        importtest::TextOwner owner;
        const auto start = CpuTime();
        CString written;
        if (std::string(c.file).ends_with(".nc")) {
            WvDataSST sst(&owner, nullptr);
            sst.SetSourceSize(72, 32);
            written = sst.Sst2Vexa(CString(path.c_str()), CString(out.Path().c_str()));
        } else {
            WvDataPAR par(&owner, nullptr);
            par.SetSourceSize(360, 180);
            written = par.Par2Vexa(CString(path.c_str()), CString(out.Path().c_str()));
        }
        EXPECT_TRUE(written.IsEmpty());
        EXPECT_LT(CpuTime() - start, std::chrono::seconds(10));
        EXPECT_TRUE(owner.Has(c.expected)) << ::testing::PrintToString(owner.texts);
        EXPECT_TRUE(owner.Has(path)) << ::testing::PrintToString(owner.texts);
    }
    EXPECT_TRUE(importtest::Listing(out.Path()).empty());
    // The grids of the two importers are about 250 MB; the damaged files
    // asked for gigabytes.
    EXPECT_LT(PeakKilobytes(RUSAGE_SELF) - selfBefore, 600L * 1024);
    EXPECT_LT(PeakKilobytes(RUSAGE_CHILDREN), 1200L * 1024);
}

}  // namespace
