// The coast-line job loads, in the background and followed by the progress
// dialog, exactly the polygons of the widened imaging area: the ids are
// checked against an independent Python reader of the same file.
#include "WvCommonCtrl/WvProcMakeCoastLineData.h"
#include "WvCommonCtrl/WvUIProgress.h"

#include "WvDataSet/WvGshhs.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An owner window as the mask dialog is one: a progress dialog over it,
// fed from the job's notifications, the job deleted at its exit.
class OwnerWindow : public QWidget, public WvWorkStatOwner {
public:
    // The progress dialog must exist before the job starts, because OnWorkStat writes to it. The
    // call returns when the exit notification, or the time limit, ends the local event loop.
    void Run(WvGshhs* coast, const std::string& path)
    {
        m_progress = new WvUIProgress(nullptr, FALSE, "Coast Line");
        m_progress->Create(this);
        m_progress->SetTotal(100.0f);
        m_progress->show();
        // The job lives on the heap because OnWorkStat deletes it at its exit, so it must not be
        // touched after the loop below has ended.
        auto* job = new WvProcMakeCoastLineData(this);
        job->SetData(coast, path.c_str());
        job->Start();
        // Ends the wait after 30 seconds if no exit arrives; result then still has its starting
        // value.
        QTimer::singleShot(30000, &m_loop, &QEventLoop::quit);
        m_loop.exec();
    }

    // lParam carries the address of the reporting job, wParam the kind of report. Errors are
    // collected while the job lives on; only the exit report takes things down.
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        auto* job = reinterpret_cast<WvProcessGUI*>(lParam);
        if (wParam == WORK_STAT_PROGRESS && job->GetErrorCode() == RESULT_PROCESSING) {
            m_progress->SetInfo(job->GetErrorMessage(), job->GetProgress());
            // Text and bar are read back from the dialog's own widgets, so the way it shows a
            // report is tested together with the report. One entry goes into both lists, which
            // keeps them equally long.
            texts.push_back(m_progress->findChild<QLabel*>("idc_60")->text().toStdString());
            bars.push_back(m_progress->findChild<QProgressBar*>("idc_58")->value());
        } else if (wParam == WORK_STAT_ERROR) {
            errors.push_back(job->GetErrorMessage().GetString());
        } else if (wParam == WORK_STAT_EXIT) {
            // What the test needs is copied out of the job before it is deleted, and the loop is
            // ended last.
            recognised = job->IsKindOf(WvProcMakeCoastLineData::GetThisClass());
            result = job->GetErrorCode();
            delete m_progress;
            delete job;
            m_loop.quit();
        }
        return 0;
    }

    std::vector<std::string> texts;
    std::vector<int> bars;
    std::vector<std::string> errors;
    bool recognised = false;
    // Stands until an exit report sets the job's own code.
    int result = 99;

private:
    WvUIProgress* m_progress = nullptr;
    QEventLoop m_loop;
};

class CoastLine : public talvtest::TempFolderTest {
protected:
    // The seed is part of the file name, so files made from different seeds can lie side by side
    // in one folder.
    std::string Make(int seed, int count)
    {
        const std::string path = Path("gshhs_" + std::to_string(seed) + ".b");
        EXPECT_EQ(talvtest::RunPython(COAST_ORACLE, {path, "make", std::to_string(seed), std::to_string(count)}), 0);
        return path;
    }

    // The ids of the polygons of the box as Python reads them.
    std::vector<int> Expected(const std::string& path)
    {
        // The bounds are passed as west, north, east, south. std::to_string writes six decimals,
        // enough for constants with at most four, so both readers work on the same box.
        const std::string out = Path("ids.txt");
        EXPECT_EQ(talvtest::RunPython(COAST_ORACLE, {out, "ids", path, std::to_string(WvProcMakeCoastLineData::kWest),
                                                     std::to_string(WvProcMakeCoastLineData::kNorth),
                                                     std::to_string(WvProcMakeCoastLineData::kEast),
                                                     std::to_string(WvProcMakeCoastLineData::kSouth)}),
                  0);
        std::vector<int> ids;
        std::stringstream in(talvtest::ReadText(out));
        // The ids are parted by commas. std::stoi stops at the first character that is no digit,
        // so a line end after the last id does no harm.
        for (std::string id; std::getline(in, id, ',');)
            ids.push_back(std::stoi(id));
        return ids;
    }
};

TEST_F(CoastLine, LoadsThePolygonsOfTheWidenedAreaWithProgress)
{
    EXPECT_DOUBLE_EQ(WvProcMakeCoastLineData::kWest, 108.324);
    EXPECT_DOUBLE_EQ(WvProcMakeCoastLineData::kNorth, 49.9902);
    EXPECT_DOUBLE_EQ(WvProcMakeCoastLineData::kEast, 146.581);
    EXPECT_DOUBLE_EQ(WvProcMakeCoastLineData::kSouth, 18.5436);
    const std::string path = Make(7, 3000);
    const std::vector<int> expected = Expected(path);
    // More than 20 but fewer than all 3000: the box must take some polygons and leave others out,
    // or the comparison would not show whether the job selects at all.
    ASSERT_GT(expected.size(), 20u) << "the file must have polygons in the box";
    ASSERT_LT(expected.size(), 3000u);

    WvGshhs coast;
    OwnerWindow owner;
    owner.show();
    owner.Run(&coast, path);
    EXPECT_TRUE(owner.recognised);
    EXPECT_EQ(owner.result, RESULT_FINISHED);
    EXPECT_TRUE(owner.errors.empty());
    std::vector<int> loaded;
    // The ids are gathered in the holder's order, and comparing the vectors checks that order too.
    for (int i = 0; i < coast.GetHdrCount(); ++i)
        loaded.push_back(coast.GetHdrArray()[i]->id);
    EXPECT_EQ(loaded, expected);

    // One report a polygon, out of the count of the first pass.
    ASSERT_EQ(owner.texts.size(), expected.size());
    const std::string total = std::to_string(expected.size());
    // This is an integer division: 40 polygons would give 100 / 40 = 2 and the text "2.00%", so
    // the job is expected to report whole percents.
    EXPECT_EQ(owner.texts.front(), "[Load Coast Line Data]: Polygons 1/" + total + ", " +
                                       std::to_string(100 / expected.size()) + ".00%... Running");
    EXPECT_EQ(owner.texts.back(), "[Load Coast Line Data]: Polygons " + total + "/" + total + ", 100.00%... Running");
    EXPECT_EQ(owner.bars.back(), 100);
    // The bar may stand still between two reports, as it must with more than 100 polygons, but it
    // may not go back.
    for (size_t i = 1; i < owner.bars.size(); ++i)
        EXPECT_LE(owner.bars[i - 1], owner.bars[i]);
}

TEST_F(CoastLine, FailsWithoutHolderOrPathAndOnADamagedFile)
{
    const std::string path = Make(3, 200);
    const std::string damaged = Path("damaged.b");
    {
        // The block closes the input, and the temporary output stream closes at the end of its
        // statement, so the file is complete on disk before it is loaded. Three bytes fewer leave
        // the last polygon short of the data announced for it.
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    }
    WvGshhs coast;
    // A box over the whole globe fills the holder with all 200 polygons, so the failing cases have
    // something to lose.
    ASSERT_EQ(coast.Load(path.c_str(), WvGshhsPoint(0, 90), WvGshhsPoint(359.9, -90), -1, nullptr, nullptr, 1), 1);
    const int held = coast.GetHdrCount();
    ASSERT_EQ(held, 200);
    struct Case {
        const char* name;
        WvGshhs* coast;
        std::string path;
        const char* error;  // a part of the error text
    };
    const Case cases[] = {
        {"no holder", nullptr, path, "No shoreline file"},
        {"no path", &coast, "", "No shoreline file"},
        {"missing file", &coast, Path("none.b"), "cannot open"},
        {"cut short", &coast, damaged, "more than the file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner for each case keeps the errors and the result of one from being counted in
        // the next.
        OwnerWindow owner;
        owner.Run(c.coast, c.path);
        EXPECT_EQ(owner.result, RESULT_FAILED);
        ASSERT_EQ(owner.errors.size(), 1u);
        EXPECT_NE(owner.errors[0].find(c.error), std::string::npos) << owner.errors[0];
        // The cases share one holder, so a failed load that emptied it would also show in those
        // after it.
        EXPECT_EQ(coast.GetHdrCount(), held) << "what was held stays";
    }
}

}  // namespace
