// Exports of a record (colour tables, annotation lists, band-math
// expressions, divide-area presets) write the record as a whole new file:
// whatever the file of that name held is gone, never merged with the
// record's keys, and a write that fails leaves it byte for byte.
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvDataParmBandMath.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvParm/WvParmExport.h"

#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"
#include "WvUtil/WvLastError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// One record of each kind that is exported, filled with a value of its own.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<WvDataParm>()> make;
};

const Kind kKinds[] = {
    {"colour tables",
     [] {
         auto record = std::make_unique<WvDataParmColorTable>(1);
         record->GetColorTable(0)->SetMax(42.0f);
         return std::unique_ptr<WvDataParm>(std::move(record));
     }},
    {"annotation list",
     [] {
         auto record = std::make_unique<WvDataParmAnnotation>(1);
         WvParmAnnotation box;
         box.SetName("box");
         record->AddParameter(box);
         return std::unique_ptr<WvDataParm>(std::move(record));
     }},
    {"band-math expression",
     [] {
         auto record = std::make_unique<WvDataParmBandMath>(1);
         record->SetExpression("<A>*2");
         return std::unique_ptr<WvDataParm>(std::move(record));
     }},
    {"divide-area preset",
     [] {
         auto record = std::make_unique<WvDataParmDP>(1);
         record->AddParameter("north", 0, 1, 2, 30, 20);
         return std::unique_ptr<WvDataParm>(std::move(record));
     }},
};

// What an export leaves at its path, for each thing already there.
TEST(RecordExport, WritesAWholeNewFileOverWhatIsThere)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        talvtest::TempFolder folder;
        const std::unique_ptr<WvDataParm> record = kind.make();
        const std::string fresh = folder / "fresh.ini";
        ASSERT_EQ(WvParmExport(*record, fresh.c_str()), 1);
        const std::string expected = talvtest::ReadText(fresh);
        ASSERT_NE(expected.find('['), std::string::npos);

        struct Case {
            const char* what;
            std::string old;  // the bytes of the file there before
            bool link;        // the path is a symbolic link to it
        };
        const std::string product("\x89HDF\r\n\x1a\n\0\0\0\0binary product", 27);
        const Case cases[] = {
            {"an INI of other sections", "[MYSECTION]\nmykey=precious value\n[FILE_INFO]\nEXTRA=1\n", false},
            {"a product's bytes", product, false},
            {"a link to an INI", "[MYSECTION]\nmykey=precious value\n", true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string target = folder / "target.ini", linked = folder / "linked.ini";
            fs::remove(target);
            talvtest::WriteText(c.link ? linked : target, c.old);
            if (c.link)
                fs::create_symlink(linked, target);
            ASSERT_EQ(WvParmExport(*record, target.c_str()), 1);
            EXPECT_EQ(talvtest::ReadText(target), expected);
            EXPECT_EQ(fs::is_symlink(target), c.link);
            EXPECT_EQ(record->GetPathname(), CString(target.c_str()));
        }
    }
}

TEST(RecordExport, AMissingFolderSaysWhy)
{
    talvtest::TempFolder folder;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string target = folder / "no/such/folder/out.ini";
        EXPECT_EQ(WvParmExport(*kind.make(), target.c_str()), 0);
        const std::string reason = WvUtil_GetLastError().GetString();
        EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
        EXPECT_FALSE(fs::exists(folder / "no"));
    }
}

// Run on a small disk of its own (parm_base_tests_full_disk).
TEST(RecordExport, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "needs a small disk of its own";
    const std::string target = disk + "/old.ini";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        fs::remove(disk + "/filler");
        talvtest::WriteText(target, "[MYSECTION]\nmykey=precious value\n");
        talvtest::FillDisk(disk);
        EXPECT_EQ(WvParmExport(*kind.make(), target.c_str()), 0);
        talvtest::ExpectKeptOnFullDisk(disk, "old.ini", "[MYSECTION]\nmykey=precious value\n",
                                       WvUtil_GetLastError().GetString());
    }
}

}  // namespace
