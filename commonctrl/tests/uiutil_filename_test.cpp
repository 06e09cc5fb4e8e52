// The product file-name rules on real files written by the synthetic
// observation fixture: level-2 names from a level-1B file's area and time,
// the level-3 checks of a day's level-2A inputs with the message each
// refusal shows.
#include "WvCommonCtrl/WvUIUtil.h"

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The observation files are made once for the suite, because each one takes a run of an external
// program, and the tests only read them. The message hook and its list are set up anew for each
// test.
class FileNames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-names-");
        // Area 0 at two times, area 12 at one.
        for (const auto& [time, area] : std::vector<std::pair<std::string, std::string>>{
                 {"20071018050000", "0"}, {"20071018030000", "0"}, {"20071018040000", "12"}}) {
            // Area 12 at 04:00 goes to "a12_20071018040000". File() builds the same folder name,
            // so the two must change together.
            const std::string folder = s_dir->Path() + "/a" + area + "_" + time;
            // Starts as a failure, so a status that is not filled in cannot pass for success.
            int status = -1;
            const std::string out = talvtest::RunProgram(
                {MAKE_SYNTHETIC_L1B, "--out", folder, "--time", time, "--area", area, "--size", "8", "8"}, &status);
            ASSERT_EQ(status, 0) << out;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string File(const std::string& area, const std::string& time, const std::string& name)
    {
        return s_dir->Path() + "/a" + area + "_" + time + "/" + name;
    }
    void SetUp() override
    {
        // The hook holds this fixture's address, so TearDown must remove it before the object is
        // destroyed. Answering IDOK at once keeps a refusal from waiting for a user.
        platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { platform::SetMessageBoxHook({}); }

    static talvtest::TempFolder* s_dir;
    std::vector<std::string> boxes;
};

talvtest::TempFolder* FileNames::s_dir = nullptr;

TEST_F(FileNames, LevelTwoNamesCarryTheAreaAndTimeOfTheObservation)
{
    struct Case {
        std::string area, time, suffix;
    };
    // Area 0 is written as a plain "GA", while area 12 puts its number behind it, as "GA12".
    for (const Case& c : {Case{"0", "20071018050000", "_GA_20071018050000.he5"},
                          Case{"12", "20071018040000", "_GA12_20071018040000.he5"}}) {
        const std::string l1b = "ARDE_VEXA_L1B" + c.suffix;
        const std::string path = File(c.area, c.time, l1b);
        CString a, b, cc, p, folder, name;
        // On success the call returns 1 and fills the four level-2 names, the folder without a
        // closing slash, and the input's own name. In the names just the level changes: L1B
        // becomes L2A, L2B, L2C or L2P in front of the same area and time.
        ASSERT_EQ(WvUIUtil::GetL2FileNameRegular(path.c_str(), &a, &b, &cc, &p, &folder, &name), 1) << path;
        EXPECT_EQ(a.str(), "ARDE_VEXA_L2A" + c.suffix);
        EXPECT_EQ(b.str(), "ARDE_VEXA_L2B" + c.suffix);
        EXPECT_EQ(cc.str(), "ARDE_VEXA_L2C" + c.suffix);
        EXPECT_EQ(p.str(), "ARDE_VEXA_L2P" + c.suffix);
        EXPECT_EQ(folder.str(), s_dir->Path() + "/a" + c.area + "_" + c.time);
        EXPECT_EQ(name.str(), l1b);
        // Null outputs are skipped.
        CString only;
        EXPECT_EQ(WvUIUtil::GetL2FileNameRegular(path.c_str(), nullptr, nullptr, &only, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(only.str(), "ARDE_VEXA_L2C" + c.suffix);
    }
}

TEST_F(FileNames, LevelTwoNamesRefuseWhatDoesNotOpenAndFillNothing)
{
    // The first and third names are well formed but lead to no file from here, so a good name
    // alone is not enough: the file has to open.
    for (const std::string& path : {s_dir->Path() + "/missing/ARDE_VEXA_L1B_GA_20071018050000.he5",
                                    File("0", "20071018050000", "TRUTH_GA_20071018050000.ini"),
                                    std::string("ARDE_VEXA_L1B_GA_20071018050000.he5"), std::string()}) {
        // Filled beforehand, so that an output cleared or half written on failure would show.
        CString a("untouched"), folder("untouched");
        EXPECT_EQ(WvUIUtil::GetL2FileNameRegular(path.c_str(), &a, nullptr, nullptr, nullptr, &folder, nullptr), 0)
            << path;
        EXPECT_EQ(a.str(), "untouched");
        EXPECT_EQ(folder.str(), "untouched");
    }
}

TEST_F(FileNames, LevelThreeInputsAreCheckedInOrderWithTheFirstFailureShown)
{
    const std::string early = File("0", "20071018030000", "TRUTH_L2A_GA_20071018030000.he5");
    const std::string late = File("0", "20071018050000", "TRUTH_L2A_GA_20071018050000.he5");
    const std::string area12 = File("12", "20071018040000", "TRUTH_L2A_GA12_20071018040000.he5");
    const std::string l2p = File("0", "20071018050000", "TRUTH_L2P_GA_20071018050000.he5");
    std::string lateUpper = late;
    lateUpper.replace(lateUpper.find("TRUTH"), 5, "truth");

    struct Case {
        std::vector<std::string> paths;
        int result;
        std::string message;  // or the L3 name when accepted
    };
    // The first file sets the area, so with early (area 0) in front it is area12 that gets named.
    // A duplicate is reported by its full path, the other refusals by the bare file name in
    // brackets. An empty list is refused with no message at all.
    const std::vector<Case> cases = {
        // The earliest time whatever the order.
        {{late, early}, 1, "ARDE_VEXA_L3_GA_20071018030000.he5"},
        {{early, late}, 1, "ARDE_VEXA_L3_GA_20071018030000.he5"},
        {{area12}, 1, "ARDE_VEXA_L3_GA12_20071018040000.he5"},
        {{early, area12, late}, 0, "[TRUTH_L2A_GA12_20071018040000.he5] area information is wrong"},
        {{early, l2p}, 0, "[TRUTH_L2P_GA_20071018050000.he5] is Not L2A File"},
        {{early, s_dir->Path() + "/none.he5"}, 0,
         "[none.he5] is open fail. Cannot open " + s_dir->Path() + "/none.he5: No such file or directory"},
        {{late, early, late}, 0, "[" + late + "] file is duplicate"},
        {{}, 0, ""},
    };
    for (const Case& c : cases) {
        CStringArray paths;
        for (const auto& p : c.paths)
            paths.Add(p.c_str());
        boxes.clear();
        CString l3, l3p;
        // The last argument switches the messages on; the final block passes 0 for the same kind
        // of refusal.
        EXPECT_EQ(WvUIUtil::GetL3FileNameRegular(paths, &l3, &l3p, 1), c.result) << c.message;
        if (c.result) {
            EXPECT_EQ(l3.str(), c.message);
            std::string expectedP = c.message;
            // The first 12 characters are "ARDE_VEXA_L3", so this puts a P behind the level and
            // leaves area and time alone.
            expectedP.replace(0, 12, "ARDE_VEXA_L3P");
            EXPECT_EQ(l3p.str(), expectedP);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(l3.IsEmpty());
            // Comparing the whole list also proves that one refusal shows one box, even where a
            // later file could fail too.
            EXPECT_EQ(boxes, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        }
    }
    // Without the message switch the refusal is silent.
    CStringArray twice;
    twice.Add(late.c_str());
    twice.Add(late.c_str());
    boxes.clear();
    // Both outputs are null here, which the call accepts.
    EXPECT_EQ(WvUIUtil::GetL3FileNameRegular(twice, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
