// The time compositor's main window over small level-2A files written by
// the data-set library: three products whose values are known to the test
// and differ from file to file, some pixels holding the fill value.
#pragma once

#include "WvUICompositeTimeMainFrame.h"
#include "WvUICompositeTimeView.h"
#include "WvUIViewFile.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace timetest {

using namespace WvProductId;

constexpr int kStartX = 2600, kStartY = 2700, kWidth = 64, kHeight = 48;
constexpr float kFill = -999.0f;

// Product k (0, 1) of file f at (x, y): the order of the files changes
// from pixel to pixel, and some pixels hold the fill value.
inline float Value(int f, int k, int x, int y)
{
    if ((x + 2 * y + f) % 7 == 0)
        return kFill;
    return static_cast<float>(k * 100 + (x * 7 + y * 3 + f * 11) % 17) + static_cast<float>(f) * 0.25f;
}

inline uint8_t MaskValue(int f, int x, int y) { return (x + y + f) % 9 == 0 ? 255 : static_cast<uint8_t>((x + 3 * y + f) % 4); }

struct Product {
    int width = kWidth;
    int height = kHeight;
    std::vector<int> ids{L2A_CHL, L2A_TSS, L2A_MASK};
    int kind = SUBTYPE_L2A;
    int mask = L2A_MASK;  // the byte product
};

// A level-2A file of file number f; empty when written, else the reason.
inline std::string MakeL2(const std::string& path, int f, const Product& shape = {})
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int count = static_cast<int>(shape.ids.size());
    std::vector<double> fills;
    for (int id : shape.ids)
        fills.push_back(id == shape.mask ? 255.0 : kFill);
    if (!set.CreateDataSet(shape.kind, count, shape.ids.data(), kStartX, kStartY, shape.width, shape.height, nullptr, 0,
                           fills.data(), nullptr))
        return set.GetLastError().GetString();
    for (int k = 0; k < count; ++k) {
        const int id = shape.ids[static_cast<size_t>(k)];
        const size_t n = static_cast<size_t>(shape.width) * static_cast<size_t>(shape.height);
        std::vector<float> values(n);
        std::vector<uint8_t> bytes(n);
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x) {
                const size_t i = static_cast<size_t>(y * shape.width + x);
                values[i] = Value(f, k, x, y);
                bytes[i] = MaskValue(f, x, y);
            }
        if (!set.WriteProduct(id, nullptr, nullptr, id == shape.mask ? static_cast<void*>(bytes.data()) : values.data()))
            return set.GetLastError().GetString();
    }
    if (!set.WriteFileAttr(2) || !set.CloseFile())
        return set.GetLastError().GetString();
    return {};
}

// A level-1B file of one band over the same window.
inline std::string MakeL1B(const std::string& path)
{
    WvDataSetL1B set(WvDataSet::kModeCreate);
    set.SetFileName(path.c_str());
    const int ids[3] = {L1B_BAND + 1, L1B_BAND + 2, L1B_BAND + 3};
    if (!set.CreateDataSet(1, 3, ids, kStartX, kStartY, kWidth, kHeight, nullptr, nullptr, nullptr))
        return set.GetLastError().GetString();
    std::vector<uint32_t> counts(static_cast<size_t>(kWidth * kHeight), 7u);
    for (int id : ids)
        if (!set.WriteProduct(id, nullptr, nullptr, counts.data()))
            return set.GetLastError().GetString();
    if (!set.WriteFileAttr(2) || !set.CloseFile())
        return set.GetLastError().GetString();
    return {};
}

class CombineTimeTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Dir().c_str());
        for (int f = 0; f < 3; ++f)
            ASSERT_EQ(MakeL2(File(f), f), "");
        m_boxes = std::make_unique<guitest::MessageBoxRecorder>();
        m_frame = std::make_unique<WvUICompositeTimeMainFrame>();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void TearDown() override
    {
        m_frame.reset();
        m_boxes.reset();
    }

    // File f of the series (0, 1, 2).
    std::string File(int f) const { return Path("CT_VEXA_L2A_GA_2007101800" + std::to_string(f) + "000.he5"); }
    // Adds the paths as the open dialog gives them and waits for the picture.
    int Add(const std::vector<std::string>& paths)
    {
        QStringList list;
        for (const std::string& p : paths)
            list << QString::fromStdString(p);
        const int added = View()->AddFiles(list);
        if (added > 0)
            WaitLoaded();
        return added;
    }
    void AddSeries() { ASSERT_EQ(Add({File(0), File(1), File(2)}), 3); }
    void WaitLoaded()
    {
        QTRY_VERIFY_WITH_TIMEOUT(View()->HasImage() && !View()->IsLoading(), 15000);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Texts() const { return m_boxes->texts(); }

    WvUICompositeTimeView* View() const { return m_frame->GetView(); }
    WvUIViewFile* Pane() const { return m_frame->GetFilePane(); }

    std::unique_ptr<guitest::MessageBoxRecorder> m_boxes;
    std::unique_ptr<WvUICompositeTimeMainFrame> m_frame;
};

}  // namespace timetest
