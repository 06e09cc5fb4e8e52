// The scatter dialog over two bands of a synthetic observation: the chart's
// ranges and the plotted count equal what h5py and NumPy find in the file,
// and a pair of valid values lands red where the range puts it; images of
// different sizes are refused.
#include "WvScatterDiagram/WvUIDlgScatterDiagram.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCScatterDiagram.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";

// Physical values of two images of a product (stored counts scaled where
// the file says so), sampled every step-th pixel: the pairs with both
// valid, each axis's range of its own valid values, and the first pair
// with both valid.
const char* const kOracle = R"(
import sys
import h5py
import numpy as np
out, path, ix, iy, step = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
with h5py.File(path, "r") as f:
    fields = f["/HDFEOS/GRIDS/Image Data/Data Fields"]
    names = sorted(fields.keys(), key=lambda n: int(n.split()[1]))
    def band(i):
        d = fields[names[i]]
        fill = float(d.attrs["_FillValue"][()])
        v = d[()].astype(np.float64).ravel()[::step]
        valid = v != fill
        if d.dtype.kind == "u":
            v = np.where(valid, v * float(d.attrs["ScaleFactor"][()]) + float(d.attrs["Offset"][()]), v)
        return v.astype(np.float32), valid
    x, vx = band(ix)
    y, vy = band(iy)
both = vx & vy
first = int(np.argmax(both))
open(out, "w").write("%d %.9g %.9g %.9g %.9g %.9g %.9g" % (both.sum(), x[vx].min(), x[vx].max(), y[vy].min(),
                                                        y[vy].max(), x[first], y[first]))
)";

class ScatterTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        for (const auto& [folder, size] : {std::pair{"a", "40"}, std::pair{"b", "24"}}) {
            int rc = -1;
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path(folder), "--size", size, "30"}, &rc);
            ASSERT_EQ(rc, 0);
            ASSERT_GE(headers_.AddHeader(Path(folder).c_str(), kL1B, CString()), 0);
        }
    }

    guitest::MessageBoxRecorder boxes_;
    WvUIDataHeaderManager headers_;
};

TEST_F(ScatterTest, ChartsWhatTheFileHolds)
{
    WvUIDlgScatterDiagram dialog(&headers_);
    ASSERT_EQ(dialog.findChild<QComboBox*>("IDC_COMBO_FILE_X")->count(), 2);
    ASSERT_EQ(dialog.findChild<QComboBox*>("IDC_COMBO_IMAGE_X")->count(), 8);
    EXPECT_EQ(dialog.findChild<QComboBox*>("IDC_COMBO_IMAGE_Y")->currentIndex(), 1);
    for (int step : {1, 3}) {
        dialog.findChild<QComboBox*>("IDC_COMBO_IMAGE_X")->setCurrentIndex(2);
        dialog.findChild<QComboBox*>("IDC_COMBO_IMAGE_Y")->setCurrentIndex(6);
        dialog.findChild<QSpinBox*>("IDC_EDIT_STEP")->setValue(step);
        ASSERT_EQ(dialog.Draw(), 1);
        std::string oracle;
        ASSERT_EQ(talvtest::RunPythonText(m_folder, kOracle, {Path(std::string("a/") + kL1B), "2", "6",
                                                              std::to_string(step)},
                                          &oracle),
                  0);
        std::istringstream in(oracle);
        long long count = 0;
        float xmin, xmax, ymin, ymax, x0, y0;
        in >> count >> xmin >> xmax >> ymin >> ymax >> x0 >> y0;
        EXPECT_EQ(dialog.GetPlottedCount(), count) << step;
        const WvDCScatterDiagram* chart = dialog.GetChart();
        const FRect range = chart->GetFRect();
        EXPECT_FLOAT_EQ(range.GetXMin(), xmin);
        EXPECT_FLOAT_EQ(range.GetXMax(), xmax);
        EXPECT_FLOAT_EQ(range.GetYMin(), ymin);
        EXPECT_FLOAT_EQ(range.GetYMax(), ymax);
        // The first valid pair's pixel is red.
        const CRect plot = chart->GetDrawRect();
        const int cx = plot.left + static_cast<int>(plot.Width() * (x0 - xmin) / (xmax - xmin));
        const int cy = plot.top + plot.Height() - static_cast<int>(plot.Height() * (y0 - ymin) / (ymax - ymin));
        EXPECT_EQ(chart->GetSurfaceImage().pixelColor(cx, cy), QColor(255, 0, 0)) << cx << "," << cy;
    }
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(ScatterTest, ImagesOfDifferentSizesAreRefused)
{
    WvUIDlgScatterDiagram dialog(&headers_);
    dialog.findChild<QComboBox*>("IDC_COMBO_FILE_Y")->setCurrentIndex(1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("IDC_COMBO_IMAGE_Y")->count(), 8);
    EXPECT_EQ(dialog.Draw(), 0);
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_EQ(boxes_.texts()[0], "The two images differ in size.");
    EXPECT_EQ(dialog.GetChart(), nullptr);
}

}  // namespace
