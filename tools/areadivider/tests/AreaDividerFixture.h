// The area divider's main window over a small level-2A file written by the
// data-set library: three products with values known to the test.
#pragma once

#include "WvUIDividePartitionMainFrame.h"
#include "WvUIDividePartitionView.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"

#include "WvDataSet/WvDataSetL2.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace areatest {

// Builds a small product file, puts the real main window over it and drives that window with
// synthetic mouse events. A test calls Open first, which returns once an image is shown, and then
// acts through View, Areas and Bands. Expected values come from outside the program: Value for
// what was written, h5dump for what the file holds, and a Python script for the rest. The
// constants here tie these together, since the file, the oracle's arguments and the image bounds
// in the tests use them alike.
constexpr int kStartX = 2600, kStartY = 2700, kWidth = 120, kHeight = 90;
constexpr int kChl = 18, kTss = 20, kMask = 26;  // L2A product ids
const std::string kFields = "/HDFEOS/GRIDS/Image Data/Data Fields/";

// Product k's value at (x, y): distinct per product and pixel.
inline float Value(int k, int x, int y) { return static_cast<float>(k * 1000 + x) + static_cast<float>(y) / 128.0f; }

// Returns an empty string on success and the library's last error otherwise, so a failed SetUp
// shows the reason.
inline std::string MakeProduct(const std::string& path)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    const int ids[3] = {kChl, kTss, kMask};
    const double fills[3] = {-999.0, -999.0, 255.0};
    if (!set.CreateDataSet(4, 3, ids, kStartX, kStartY, kWidth, kHeight, nullptr, 0, fills, nullptr))
        return set.GetLastError().GetString();
    std::vector<float> values(kWidth * kHeight);
    for (int k = 0; k < 2; ++k) {
        // Rows follow one another, so pixel (x, y) is at y * 120 + x. Product 1 holds 1000 + 37 +
        // 21 / 128 = 1037.1640625 at (37, 21), which a float keeps exactly.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                values[y * kWidth + x] = Value(k, x, y);
        if (!set.WriteProduct(ids[k], nullptr, nullptr, values.data()))
            return set.GetLastError().GetString();
    }
    std::vector<uint8_t> mask(kWidth * kHeight);
    // The width of 120 divides by 3, so each row starts again at 0 and the mask at (x, y) is x %
    // 3.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<uint8_t>(i % 3);
    if (!set.WriteProduct(kMask, nullptr, nullptr, mask.data()) || !set.WriteFileAttr(2) || !set.CloseFile())
        return set.GetLastError().GetString();
    return {};
}

// One value of a product read by h5dump.
inline float H5Value(const talvtest::TempFolder& folder, const std::string& file, const std::string& field, int x,
                     int y)
{
    const std::string out = folder / "value.bin";
    int code = -1;
    // The start is given row first, hence y before x. The value comes back as raw little-endian
    // bytes, copied as they are into a float.
    talvtest::RunProgram({"h5dump", "-d", kFields + field, "-s", std::to_string(y) + "," + std::to_string(x), "-c",
                          "1,1", "-b", "LE", "-o", out, file},
                         &code);
    EXPECT_EQ(code, 0);
    const std::string bytes = talvtest::ReadText(out);
    // Stays NaN unless exactly four bytes were read, and a NaN fails a later EXPECT_NEAR.
    float v = NAN;
    if (bytes.size() == sizeof v)
        std::memcpy(&v, bytes.data(), sizeof v);
    return v;
}

// The oracle's lines.
inline std::vector<std::string> Oracle(const talvtest::TempFolder& folder, std::vector<std::string> args)
{
    const std::string out = folder / "oracle.txt";
    // The output path goes second, after the command word: {"ini", "a.ini"} becomes {"ini", out,
    // "a.ini"}. So args must not be empty.
    args.insert(args.begin() + 1, out);
    EXPECT_EQ(talvtest::RunPython(AREA_ORACLE, args), 0);
    std::vector<std::string> lines;
    std::istringstream text(talvtest::Exists(out) ? talvtest::ReadText(out) : std::string());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A Qt move event has no button of its own; the buttons held down travel separately in held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(w, &event);
}

inline void Drag(QWidget* w, QPoint from, QPoint to)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The last step lands on the end point itself: from (10, 10) to (30, 20) the moves go to (17,
    // 13), (23, 17) and (30, 20).
    for (int k = 1; k <= 3; ++k)
        Mouse(w, QEvent::MouseMove, from + (to - from) * k / 3, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class AreaDividerTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        talvtest::SetTALVValue("TALV_CONF_PATH_INTER", Dir().c_str());
        ASSERT_EQ(MakeProduct(Path(kFile)), "");
        // The recorder is there before the frame, so boxes raised while the frame is built are
        // kept too; TearDown takes them down in the opposite order.
        m_boxes = std::make_unique<guitest::MessageBoxRecorder>();
        m_frame = std::make_unique<WvUIDividePartitionMainFrame>();
        m_frame->resize(1100, 800);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void TearDown() override
    {
        m_frame.reset();
        m_boxes.reset();
    }

    // Opens the test's file and waits for its first image, fitted.
    void Open(const std::string& name = kFile)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(View()->OpenFile(Path(name).c_str()));
        WaitLoaded();
    }
    void WaitLoaded()
    {
        QTRY_VERIFY_WITH_TIMEOUT(View()->HasImage() && !View()->IsLoading(), 15000);
        // Delivers what the finished load may still have queued, before the test looks at the
        // window.
        QCoreApplication::processEvents();
    }
    // An area drawn with the mouse between two image pixels at 100 %.
    void DrawArea(CPoint from, CPoint to)
    {
        View()->OnDrawArea();
        // The origin is where image pixel (0, 0) lies in the viewport. Adding image coordinates to
        // it is right only at 100 %, so tests call OnZoom100 first.
        const CPoint o = View()->GetOrigin();
        Drag(View()->viewport(), QPoint(o.x + from.x, o.y + from.y), QPoint(o.x + to.x, o.y + to.y));
    }
    std::vector<std::string> Texts() const { return m_boxes->texts(); }

    WvUIDividePartitionView* View() const { return m_frame->GetView(); }
    WvUIViewArea* Areas() const { return m_frame->GetAreaView(); }
    WvUIViewBand* Bands() const { return m_frame->GetBandView(); }
    QString Cell(int row, int column) const
    {
        // A cell without an item reads as an empty string.
        QTableWidgetItem* item = Areas()->GetList()->item(row, column);
        return item ? item->text() : QString();
    }

    static constexpr const char* kFile = "ARDE_VEXA_L2A_GA_20071018030000.he5";
    std::unique_ptr<guitest::MessageBoxRecorder> m_boxes;
    std::unique_ptr<WvUIDividePartitionMainFrame> m_frame;
};

}  // namespace areatest
