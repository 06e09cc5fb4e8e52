// The frame of mode-driven steps on real product files: a step reads its
// coefficients per mode, holds its products for the mode run, saves the
// selected mode's product and the extra modes' under their names, and tells
// a headless owner and a Qt owner exactly the same texts.
#include "WvProc/WvProcL2.h"
#include "TalvTest/TestSupport.h"

#include "TalvTest/QtOwner.h"
#include "TalvTest/RecordingOwner.h"

#include "WvParm/WvDataParmKD.h"
#include "WvDataSet/WvDataSetL2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Drives a small step through the whole path a real one takes, from stored inputs to saved files.
// The fixture creates a 6 by 4 data set, StoreInputs fills it, the test opens it again and RunStep
// hands it to a FrameStep on the heap. The step's mode loop then calls GenerateL2_main for the
// modes wanted, and the tests compare the owner's notices and the files left behind. Inputs must
// be stored before the step starts, and the data set must outlive the step, which keeps a bare
// pointer to it.
constexpr int kWidth = 6;
constexpr int kHeight = 4;
constexpr int kPixels = kWidth * kHeight;
constexpr float kFill = -999.0f;
// Indexed by mode number; the name doubles as the suffix of an extra mode's file.
const char* const kModeNames[] = {"HALF", "DOUBLE", "SQUARE"};

// A record whose file can never be read.
class UnreadableRecord : public WvDataParmL2 {
public:
    // InitKeyString is called here because a virtual call made while the base is being constructed
    // cannot reach this class's override.
    UnreadableRecord(CString path, int writeDefault) : WvDataParmL2(path, writeDefault) { InitKeyString(); }
    int InitKeyString() override { return InitSection("TEST"); }
    // The 0 makes ReadParameterRecord hand back an empty record, which ends the mode with notice
    // code 7.
    int ReadParameters() override { return 0; }
};

// A step of three modes over the level-2A file: CHL from KD, masked.
template <class Record>
class FrameStep : public WvProcL2 {
public:
    FrameStep(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
    {
        m_strProcessName = "[L2 FRAME]";
    }
    // Called from the most derived destructor, while this class's overrides still exist; in the
    // base's destructor a virtual call would no longer reach them.
    ~FrameStep() override { DestroyForDeletion(); }

    int Create(int bands, int xSize, int ySize, CString parameterFile, WvDataSetL2* l2a, int* start, int* edge)
    {
        WvProcL2::Create(bands, xSize, ySize, parameterFile);
        // Borrowed, not owned: the destructor leaves the data set to the caller, who can go on
        // checking it.
        m_pL2A = l2a;
        SetWindow(start, edge);
        return 1;
    }

    static CString GetProcessModeName(int mode) { return mode >= 0 && mode < 3 ? kModeNames[mode] : ""; }

protected:
    // The count has to match kModeNames and the cases of Compute.
    int GenerateL2() override { return RunModeLoop(3); }

    // Returns 1 for a finished mode and 0 for a failed one. It sends no error text on its way out:
    // the helpers it calls have already told the owner the reason, with code 7 for parameters, 4
    // for a load and 5 for a write.
    int GenerateL2_main(int mode, int extra) override
    {
        // Taken from product 18 but also compared with the values of product 16, so both must mark
        // empty pixels with the same number.
        const float fill = m_pL2A->GetProductFillValueF(18);
        const auto parm = ReadParameterRecord<Record>();
        if (!parm)
            return 0;
        ModeProducts products(*this);
        const unsigned char* mask = products.ReadMask(m_pL2A, 26, "L2A_MASK");
        if (mask == nullptr)
            return 0;
        const float* kd = products.Read<float>(m_pL2A, 16, "L2A_KD");
        if (kd == nullptr)
            return 0;
        float* chl = products.Create<float>(m_pL2A, 18, "L2A_CHL");
        if (chl == nullptr)
            return 0;
        for (int p = 0; p < m_nXSize * m_nYSize; ++p) {
            if (IsForceStop())
                return 0;
            // A masked pixel or one without input becomes fill before any arithmetic; otherwise a
            // KD of -999 would come out of DOUBLE as -1998 and pass for data.
            chl[p] = mask[p] != 0 || kd[p] == fill ? fill : Compute(mode, kd[p]);
        }
        const int row = m_nCenterPixel / m_nXSize;
        const int column = m_nCenterPixel % m_nXSize;
        SendProgressEx("[ROW]=%d [COL]=%d [KD]=%f", row, column, kd[m_nCenterPixel]);
        SendProgressEx("[ROW]=%d [COL]=%d >> [CHL]=%f", row, column, chl[m_nCenterPixel]);
        // The last use of kd is in the progress text above; nothing below may read it.
        products.Release(m_pL2A, 16);

        // A mode that is both selected and extra is written twice, first without a suffix and then
        // under its name. If the first write fails, the second is not tried.
        if (mode == m_nSelectedMode &&
            !WriteAndExportProduct(m_pL2A, 18, "L2A_CHL", chl, "", parm->GetImageFormat(), parm->GetJpgQuality(0, nullptr)))
            return 0;
        if (extra && !WriteAndExportProduct(m_pL2A, 18, "L2A_CHL", chl, GetProcessModeName(mode), parm->GetImageFormat(),
                                            parm->GetJpgQuality(0, nullptr)))
            return 0;
        m_pL2A->SetProductAttr(18, GetProcessModeName(mode), "0", "", "mg/m3");
        m_pL2A->WriteFileAttr(2);
        return 1;
    }

private:
    // For the centre value 1.6 the modes give 0.8, 3.2 and 2.56, so a product saved under the
    // wrong mode shows in its numbers.
    static float Compute(int mode, float kd)
    {
        switch (mode) {
        case 0:
            return kd / 2;
        case 1:
            return kd * 2;
        default:
            return kd * kd;
        }
    }

    WvDataSetL2* m_pL2A = nullptr;
};

// Bit n of optionMask asks for mode n as an extra. Work(1, 0b011) thus runs mode 0 as an extra and
// mode 1 as both selected and extra, and leaves mode 2 out.
tagWvParmWork Work(int mode, int optionMask)
{
    tagWvParmWork work;
    work.processMode = mode;
    work.optionMask = optionMask;
    return work;
}

class StepFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = m_folder.File("ARDE_VEXA_L2A_GA_20071018050000.he5");
        m_parameters = m_folder.File("L2ParameterKD.ini");
        WvDataSetL2 set(1, "");
        set.SetFileName(m_file.c_str());
        const int ids[] = {16, 18, 26};
        ASSERT_TRUE(set.CreateDataSet(4, 3, ids, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
        m_kd.resize(kPixels);
        // Runs from 0.1 at pixel 0 to 2.4 at pixel 23, so neighbours differ and a shifted result
        // is noticed.
        for (int p = 0; p < kPixels; ++p)
            m_kd[p] = 0.1f * static_cast<float>(p + 1);
        // Pixel 1 lacks input but is not masked, while pixel 0 is masked but has input, so the two
        // reasons for fill are tested apart.
        m_kd[1] = kFill;
        m_mask.assign(kPixels, 0);
        m_mask[0] = 1;
    }

    // Stores the step's inputs the way an earlier step leaves them.
    void StoreInputs(bool withKd)
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
        ASSERT_TRUE(set.WriteProductFile(26, nullptr, nullptr, m_mask.data(), ""));
        // The mask is stored either way, so without KD the load of KD is what fails.
        if (withKd) {
            ASSERT_TRUE(set.WriteProductFile(16, nullptr, nullptr, m_kd.data(), ""));
        }
    }

    // Runs the step to its end for the owner; the data set stays open for checks.
    template <class Record, class Owner>
    void RunStep(Owner& owner, const tagWvParmWork& work, WvDataSetL2& set)
    {
        int start[2] = {0, 0};
        int edge[2] = {kWidth, kHeight};
        auto* step = new FrameStep<Record>(&owner, &work);
        step->Create(8, kWidth, kHeight, m_parameters.c_str(), &set, start, edge);
        step->Start();
        // The two owners have different members, so the branch must be chosen at compile time.
        // With the Qt owner the step is left to deleteOnExit and must not be deleted here; with
        // the headless one it is stopped and deleted below.
        if constexpr (std::is_same_v<Owner, QtOwner>) {
            owner.deleteOnExit = true;
            ASSERT_TRUE(owner.RunUntilExit());
        } else {
            ASSERT_TRUE(owner.WaitForExit());
            DWORD exitCode = 1;
            step->Stop(exitCode);
            delete step;
        }
    }

    // A null read gives an empty vector, which the caller's size check reports.
    std::vector<float> StoredChl(WvDataSetL2& set)
    {
        const auto* stored = static_cast<const float*>(set.ReadProductFile(18, nullptr, nullptr, nullptr, 0));
        return stored ? std::vector<float>(stored, stored + kPixels) : std::vector<float>();
    }

    // The centre of 6 by 4 is row 2, column 3, pixel 2 * 6 + 3 = 15, where KD is 0.1 * 16 = 1.6.
    // Mode 0 reports first with half of it, then mode 1 with double.
    static std::vector<Notice> SuccessfulRunNotices()
    {
        return {
            {2, 0, "[L2 FRAME]: Process Started"},
            {2, 12, "[L2 FRAME]: [ROW]=2 [COL]=3 [KD]=1.600000"},
            {2, 12, "[L2 FRAME]: [ROW]=2 [COL]=3 >> [CHL]=0.800000"},
            {2, 12, "[L2 FRAME]: [ROW]=2 [COL]=3 [KD]=1.600000"},
            {2, 12, "[L2 FRAME]: [ROW]=2 [COL]=3 >> [CHL]=3.200000"},
            {0, 1, "[L2 FRAME]: Success, Products Generated"},
        };
    }

    void ExpectProductsOfTheRun(WvDataSetL2& set)
    {
        // The selected mode 1 without suffix and with its name, mode 0 with its name only.
        EXPECT_TRUE(std::filesystem::exists(set.MakeGridFileName(18, "", "he5").GetString()));
        EXPECT_TRUE(std::filesystem::exists(set.MakeGridFileName(18, "HALF", "he5").GetString()));
        EXPECT_TRUE(std::filesystem::exists(set.MakeGridFileName(18, "DOUBLE", "he5").GetString()));
        EXPECT_FALSE(std::filesystem::exists(set.MakeGridFileName(18, "SQUARE", "he5").GetString()));
        const std::vector<float> chl = StoredChl(set);
        ASSERT_EQ(chl.size(), static_cast<size_t>(kPixels));
        EXPECT_EQ(chl[0], kFill);  // masked
        EXPECT_EQ(chl[1], kFill);  // input at fill
        // Doubling a float is exact, so plain equality holds without a tolerance.
        for (int p = 2; p < kPixels; ++p)
            EXPECT_EQ(chl[p], m_kd[p] * 2) << p;
    }

    talvtest::TempFolder m_folder;
    std::string m_file;
    std::string m_parameters;
    std::vector<float> m_kd;
    std::vector<unsigned char> m_mask;
};

TEST_F(StepFrame, ModesRunAndReportToAHeadlessOwner)
{
    StoreInputs(true);
    RecordingOwner owner;
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
    RunStep<WvDataParmKD>(owner, Work(1, 0b011), set);
    EXPECT_EQ(owner.Notices(), SuccessfulRunNotices());
    ExpectProductsOfTheRun(set);
    EXPECT_TRUE(std::filesystem::exists(m_parameters));  // the record wrote its defaults
}

TEST_F(StepFrame, ModesRunAndReportToAQtOwner)
{
    // Qt needs its application object before the owner can run an event loop.
    EnsureQtApplication();
    StoreInputs(true);
    QtOwner owner;
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
    RunStep<WvDataParmKD>(owner, Work(1, 0b011), set);
    EXPECT_EQ(owner.notices, SuccessfulRunNotices());
    for (const bool own : owner.onOwnThread)
        EXPECT_TRUE(own);
    ExpectProductsOfTheRun(set);
}

TEST_F(StepFrame, MissingInputFailsTheMode)
{
    StoreInputs(false);
    RecordingOwner owner;
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
    RunStep<WvDataParmKD>(owner, Work(0, 0), set);
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 0, "[L2 FRAME]: Process Started"},
                                   {1, 4, "[L2 FRAME]: Failed to Load Image -> L2A_KD"},
                                   {0, -1, "[L2 FRAME]: Failed, None Products Generated"},
                               }));
    // The failed load must also leave no product file.
    EXPECT_FALSE(std::filesystem::exists(set.MakeGridFileName(18, "", "he5").GetString()));
}

TEST_F(StepFrame, UnreadableParametersFailTheMode)
{
    // Both inputs are present, so the parameter record is the one thing that can fail.
    StoreInputs(true);
    RecordingOwner owner;
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
    RunStep<UnreadableRecord>(owner, Work(2, 0), set);
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 0, "[L2 FRAME]: Process Started"},
                                   {1, 7, "[L2 FRAME]: Failed to Read Parameters -> " + m_parameters},
                                   {0, -1, "[L2 FRAME]: Failed, None Products Generated"},
                               }));
}

TEST_F(StepFrame, FailedWriteFailsTheMode)
{
    // Goes through a writable data set of its own, before the read-only one is opened.
    StoreInputs(true);
    RecordingOwner owner;
    WvDataSetL2 set(3, "");  // read-only: the product cannot be written
    ASSERT_TRUE(set.OpenDataSet(m_file.c_str(), 4));
    RunStep<WvDataParmKD>(owner, Work(2, 0), set);
    const std::vector<Notice> notices = owner.Notices();
    // Start, two centre pixel texts, the reason, the failed write and the end make six. An ASSERT,
    // since the lines below index up to 5.
    ASSERT_EQ(notices.size(), 6u);
    // The reason the data set gave comes first, then what failed.
    EXPECT_EQ(notices[3], (Notice{2, 12, "[L2 FRAME]: L2A_CHL: " + m_file + " is open read-only"}));
    EXPECT_EQ(notices[4], (Notice{1, 5, "[L2 FRAME]: Failed to Write Image -> L2A_CHL"}));
    EXPECT_EQ(notices[5], (Notice{0, -1, "[L2 FRAME]: Failed, None Products Generated"}));
}

}  // namespace
