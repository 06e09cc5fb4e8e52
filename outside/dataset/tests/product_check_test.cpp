// Product files this process did not write are walked by WvProductCheck
// in a process of its own first: sound files pass, damaged ones are
// refused with their name and the reason (the flipped bit that crashed
// HDF5 inside the reader among them), a check that hangs is ended by the
// time limit, a crash of the checker is a refusal, and a file is checked
// once while the files the process wrote are not checked at all, also
// after it reserved room in them for more values.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "../src/ProductCheck.h"
#include "../src/QueuedProducts.h"

#include "DamagedProducts.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using dataset::CheckResult;

class ProductCheck : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new talvtest::TempFolder("talv-check-");
        s_damaged = damaged::Make(s_folder->Path(), MAKE_SYNTHETIC_L1B);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string Scene(const char* name) { return s_folder->File(std::string("scene/") + name); }

    // A script standing in for the checker.
    std::string Checker(const std::string& body)
    {
        const std::string path = Path("checker.sh");
        talvtest::WriteText(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    static talvtest::TempFolder* s_folder;
    static std::vector<damaged::Product> s_damaged;
};

talvtest::TempFolder* ProductCheck::s_folder = nullptr;
std::vector<damaged::Product> ProductCheck::s_damaged;

TEST_F(ProductCheck, SoundFilesPassAndOpen)
{
    ASSERT_FALSE(dataset::ProductChecker().empty());
    for (const char* name : {"ARDE_VEXA_L1B_GA_20071018030000.he5", "TRUTH_L2A_GA_20071018030000.he5",
                             "TRUTH_L2P_GA_20071018030000.he5", "ARDE_VEXA_L2AUX_GA_20000101000000.he5"}) {
        const std::string path = Scene(name);
        const CheckResult result = dataset::RunProductCheck(dataset::ProductChecker(), path, {});
        EXPECT_EQ(result.kind, CheckResult::Kind::kSound) << name << ": " << result.reason;
        EXPECT_TRUE(WvDataSetUtil::CheckProductFile(path.c_str()).IsEmpty()) << name;
        EXPECT_NE(WvDataSetUtil::ReadDataSetType(path.c_str()), 0) << name;
    }
    WvDataSetL2 l2a(WvDataSet::kModeRead, "");
    EXPECT_TRUE(l2a.OpenDataSet(Scene("TRUTH_L2A_GA_20071018030000.he5").c_str(), 0)) << l2a.GetLastError().GetString();
    // A file that is no HDF5 file is no damaged product: its open says so.
    const std::string text = Scene("TRUTH_GA_20071018030000.ini");
    EXPECT_EQ(dataset::RunProductCheck(dataset::ProductChecker(), text, {}).kind, CheckResult::Kind::kNotHdf5);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(text.c_str()).IsEmpty());
}

TEST_F(ProductCheck, DamagedFilesAreRefusedWithTheirNameAndReason)
{
    ASSERT_EQ(s_damaged.size(), 3u) << "the scene's layout moved: find the damaged structures again";
    for (const damaged::Product& file : s_damaged) {
        SCOPED_TRACE(file.what);
        const CheckResult result = dataset::RunProductCheck(dataset::ProductChecker(), file.path, {});
        EXPECT_EQ(result.kind, CheckResult::Kind::kDamaged);
        EXPECT_TRUE(result.final);
        EXPECT_FALSE(result.reason.empty());
        // Through the library, as every program opens it: refused, never a crash.
        WvDataSetL2 set(WvDataSet::kModeRead, "");
        EXPECT_FALSE(set.OpenDataSet(file.path.c_str(), 0));
        const std::string error = set.GetLastError().GetString();
        EXPECT_EQ(error, file.path + " is damaged: " + result.reason);
        WvDataSetL2 update(WvDataSet::kModeUpdate, "");
        EXPECT_FALSE(update.OpenDataSet(file.path.c_str(), 0));
        EXPECT_EQ(WvDataSetUtil::ReadDataSetType(file.path.c_str()), 0);
        EXPECT_EQ(std::string(WvDataSetUtil::CheckProductFile(file.path.c_str()).GetString()), error);
    }
}

TEST_F(ProductCheck, AHangIsEndedByTheTimeLimit)
{
    const auto start = std::chrono::steady_clock::now();
    dataset::CheckLimits limits;
    limits.seconds = 1;
    const CheckResult result = dataset::RunProductCheck(Checker("exec sleep 60"), Scene("TRUTH_L2A_GA_20071018030000.he5"), limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.kind, CheckResult::Kind::kDamaged);
    EXPECT_EQ(result.reason, "reading it took more than 1 s");
    EXPECT_FALSE(result.final);  // a busy machine may be the cause: asked again next time
}

TEST_F(ProductCheck, ACrashOfTheCheckIsARefusalAndAFailedCheckNoVerdict)
{
    const std::string path = Scene("TRUTH_L2A_GA_20071018030000.he5");
    const CheckResult crashed = dataset::RunProductCheck(Checker("kill -SEGV $$"), path, {});
    EXPECT_EQ(crashed.kind, CheckResult::Kind::kDamaged);
    EXPECT_NE(crashed.reason.find("signal 11"), std::string::npos) << crashed.reason;
    // What the checker tells is one printable line.
    const CheckResult told = dataset::RunProductCheck(Checker("printf 'bad\\tname\\nsecond line\\n'; exit 1"), path, {});
    EXPECT_EQ(told.kind, CheckResult::Kind::kDamaged);
    EXPECT_EQ(told.reason, "bad?name");
    const CheckResult odd = dataset::RunProductCheck(Checker("exit 64"), path, {});
    EXPECT_EQ(odd.kind, CheckResult::Kind::kUnchecked);
    EXPECT_FALSE(odd.final);
    EXPECT_EQ(dataset::RunProductCheck(Path("none"), path, {}).kind, CheckResult::Kind::kUnchecked);
}

// The same bytes under another modification time, or other bytes under the
// same one: what the process knows goes by size and time.
TEST_F(ProductCheck, AFileIsCheckedOnceAndTheProcessOwnFilesNotAtAll)
{
    const std::string own = Path("ARDE_VEXA_L2A_GA_20071018030000.he5");
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(own.c_str());
        const int ids[] = {18, 26};
        ASSERT_TRUE(set.CreateDataSet(4, 2, ids, 0, 0, 64, 48, nullptr, nullptr, nullptr));
        ASSERT_TRUE(set.CloseFile());
    }
    struct stat written {};
    ASSERT_EQ(stat(own.c_str(), &written), 0);
    const std::vector<char> good = damaged::ReadBytes(own);
    std::vector<char> bad = good;
    const auto header = std::string(bad.data(), bad.size()).find("OHDR");
    ASSERT_NE(header, std::string::npos);
    bad[header + 3] = 'X';
    const auto rewrite = [&](const std::vector<char>& bytes, const timespec& time) {
        ASSERT_TRUE(damaged::WriteBytes(own, bytes, bytes.size()));
        const timespec times[2] = {time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, own.c_str(), times, 0), 0);
    };
    // Written here, then changed behind the process's back as it was: not checked.
    rewrite(bad, written.st_mtim);
    EXPECT_EQ(dataset::RunProductCheck(dataset::ProductChecker(), own, {}).kind, CheckResult::Kind::kDamaged);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // A new time: checked, and refused.
    timespec later = written.st_mtim;
    later.tv_sec += 10;
    rewrite(bad, later);
    EXPECT_FALSE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // Mended under the time of the refusal: the refusal stands, unchecked.
    rewrite(good, later);
    EXPECT_FALSE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    later.tv_sec += 10;
    rewrite(good, later);
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
    // Room reserved for more rows moves the time, not the bytes: still
    // known, not walked again at the next opening.
    rewrite(bad, later);
    std::string error;
    ASSERT_TRUE(dataset::ReserveFileSpace(own, 1 << 20, error)) << error;
    struct stat reserved {};
    ASSERT_EQ(stat(own.c_str(), &reserved), 0);
    EXPECT_EQ(reserved.st_size, static_cast<off_t>(bad.size()));
    if (reserved.st_mtim.tv_sec == later.tv_sec && reserved.st_mtim.tv_nsec == later.tv_nsec)
        GTEST_SKIP() << "this file system reserves no room";
    EXPECT_TRUE(WvDataSetUtil::CheckProductFile(own.c_str()).IsEmpty());
}

}  // namespace
