// The area compositor's main window over small level-2A area files written
// by the data-set library, each a window of the grid with values known to
// the test and some fill pixels; no auxiliary file, so the canvas is white.
#pragma once

#include "WvUICompositeAreaMainFrame.h"
#include "WvUICompositeAreaView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"
#include "WvUIViewFileInfo.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace combinetest {

using namespace WvProductId;

// A file's window of the grid.
struct Window {
    int x, y, width, height;
};

// Product value of file `seed` at (x, y); every (11th) pixel a fill.
inline bool IsFill(int seed, int x, int y) { return (3 * x + y + seed) % 11 == 0; }
inline float Value(int seed, int product, int x, int y)
{
    return static_cast<float>(seed * 37 % 100 + product) + static_cast<float>((x * 7 + y * 3 + seed) % 50) * 0.25f;
}

// A level-2A file holding `ids` over `window`; empty, or the error.
inline std::string MakeArea(const std::string& path, Window window, int seed,
                            std::vector<int> ids = {L2A_CHL, L2A_TSS, L2A_MASK}, int kind = SUBTYPE_L2A)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    std::vector<double> fills;
    for (int id : ids)
        fills.push_back(id == L2A_MASK ? 255.0 : -999.0);
    if (!set.CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), window.x, window.y, window.width,
                           window.height, nullptr, fills.data(), nullptr))
        return set.GetLastError().GetString();
    const size_t n = static_cast<size_t>(window.width) * static_cast<size_t>(window.height);
    for (int id : ids) {
        std::vector<float> values(n);
        std::vector<uint8_t> mask(n);
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(window.width) + static_cast<size_t>(x);
                values[i] = IsFill(seed, x, y) ? -999.0f : Value(seed, id, x, y);
                mask[i] = IsFill(seed, x, y) ? 255 : static_cast<uint8_t>((x + y + seed) % 4);
            }
        void* data = id == L2A_MASK ? static_cast<void*>(mask.data()) : static_cast<void*>(values.data());
        if (!set.WriteProduct(id, nullptr, nullptr, data))
            return set.GetLastError().GetString();
    }
    if (!set.WriteFileAttr(2) || !set.CloseFile())
        return set.GetLastError().GetString();
    return {};
}

class CombineAreaTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Dir().c_str());
        // An empty auxiliary folder: no base map.
        talvtest::SetTALVValue("PATH_AUX", Dir().c_str());
        m_boxes = std::make_unique<guitest::MessageBoxRecorder>();
        m_frame = std::make_unique<WvUICompositeAreaMainFrame>();
        m_frame->resize(1100, 800);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        View()->InitializeMap();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (m_frame)
            QTRY_VERIFY_WITH_TIMEOUT(!View()->IsBusy(), 30000);
        m_frame.reset();
        m_boxes.reset();
    }

    // Writes the file `name` over window and adds it; the number accepted.
    int Add(const std::string& name, Window window, int seed, std::vector<int> ids = {L2A_CHL, L2A_TSS, L2A_MASK},
            int kind = SUBTYPE_L2A)
    {
        EXPECT_EQ(MakeArea(Path(name), window, seed, std::move(ids), kind), "");
        return View()->AddFiles({QString::fromStdString(Path(name))});
    }
    void WaitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!View()->IsBusy(), 30000);
        QCoreApplication::processEvents();
    }
    // The oracle's differences, empty when the result is the composite.
    std::string Oracle(int mode, const std::string& result, const std::vector<int>& ids,
                       const std::vector<std::string>& inputs)
    {
        std::string list;
        for (int id : ids)
            list += (list.empty() ? "" : ",") + std::to_string(id);
        const std::string report = Path("oracle_report.txt");
        std::vector<std::string> args{report, std::to_string(mode), result, list};
        for (const std::string& input : inputs)
            args.push_back(Path(input));
        const int code = talvtest::RunPython(COMBINE_ORACLE, args);
        if (code == 0)
            return {};
        return "oracle exit " + std::to_string(code) + ": " +
               (talvtest::Exists(report) ? talvtest::ReadText(report) : std::string());
    }
    std::vector<std::string> Texts() const { return m_boxes->texts(); }
    // Two touching area files opened, and on disk old.he5 holding "old
    // composite", the disk then filled.
    void OpenTwoAndFill(const std::string& disk)
    {
        ASSERT_EQ(Add("west.he5", {2600, 2700, 60, 40}, 1), 1);
        ASSERT_EQ(Add("east.he5", {2660, 2700, 50, 30}, 2), 1);
        talvtest::WriteText(disk + "/old.he5", "old composite");
        talvtest::FillDisk(disk);
    }
    // A run onto old.he5 (holding "old composite") on a full disk, Yes to
    // the replace question: one failure that says why, and old kept.
    static void ExpectFullDiskKeptOld(const std::vector<std::string>& boxes, const std::string& disk)
    {
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], disk + "/old.he5 already exists.\nDo you want to replace it?");
        EXPECT_EQ(boxes[1].rfind("Combine Failed\n", 0), 0u) << boxes[1];
        talvtest::ExpectKeptOnFullDisk(disk, "old.he5", "old composite", boxes[1]);
    }
    QAction* Command(const char* id) const
    {
        m_frame->Commands()->Refresh();
        return m_frame->Commands()->Action(id);
    }

    WvUICompositeAreaView* View() const { return m_frame->GetView(); }
    WvUIViewArea* Areas() const { return m_frame->GetAreaView(); }
    WvUIViewBand* Bands() const { return m_frame->GetBandView(); }
    QString Cell(int row, int column) const
    {
        QTableWidgetItem* item = Areas()->GetList()->item(row, column);
        return item ? item->text() : QString();
    }

    std::unique_ptr<guitest::MessageBoxRecorder> m_boxes;
    std::unique_ptr<WvUICompositeAreaMainFrame> m_frame;
};

}  // namespace combinetest
