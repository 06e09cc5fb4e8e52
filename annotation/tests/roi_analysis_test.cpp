// The region job and the "ROI Analysis" dialog against numpy over the
// product file as h5py reads it: the pixels kept per shape, the mean and
// population deviation, and the histogram's range and 500 bin counts.
#include "AnnotationTest.h"

#include "WvAnnotation/WvDlgROIAnalysis.h"
#include "WvAnnotation/WvProcROIAnalysis.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RecordingOwner.h"
#include "WvParm/WvParmAnnotation.h"

#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>

namespace {

// Describes a region twice, as the annotation type for the job and as the kind word for the Python
// script. The two must name the same shape, or the comparison means nothing.
struct Shape {
    const char* label;
    const char* kind;
    int type;
    CRect rect;              // rectangle and ellipse
    // Coordinates in a flat list, x and y in turn; empty for the other shapes, which then pass no
    // vertices to the script.
    std::vector<int> verts;  // polygon
};

// The script's reply in the order in which it is written: five numbers, then the bin counts up to
// the end of the text.
struct Expected {
    int count = 0;
    double mean = 0, std = 0, min = 0, max = 0;
    std::vector<int> bins;
};

class RoiTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // WriteChl also reports the fill value through its second argument, which the oracle and
        // the test of the outside region need later.
        ASSERT_EQ(annotest::WriteChl(Path("chl.he5"), m_fill), "");
        m_image = std::make_unique<annotest::OpenImage>(Path("chl.he5"));
    }
    float Fill() const { return m_fill; }
    // A polygon takes its vertices in pairs, and the bound k + 1 < size leaves out a last number
    // without a partner. The other shapes are set by their enclosing rectangle.
    static WvParmAnnotation Make(const Shape& s)
    {
        WvParmAnnotation a(s.type, s.label);
        if (s.type == ANNO_POLYGON)
            for (size_t k = 0; k + 1 < s.verts.size(); k += 2)
                a.AddPoint(WvAnnoPoint(CPoint(s.verts[k], s.verts[k + 1])));
        else
            a.SetRect(s.rect);
        return a;
    }
    // Runs the job into a buffer of the block's size.
    std::vector<float> Run(WvParmAnnotation& a, float& avg, float& std)
    {
        const int count = WvProcROIAnalysis::BlockCount(WvProcROIAnalysis::RegionBlock(&a));
        // The starting value lies in every element, so one that the job leaves unwritten stands
        // out in the comparisons.
        std::vector<float> buffer(static_cast<size_t>(count), 12345.0f);
        RecordingOwner owner;
        WvProcROIAnalysis job(&owner);
        job.SetData(m_image->item.get(), &a, buffer.data(), count);
        // The job is driven to its end here, and only then are the mean and deviation read from
        // it.
        const StepRun run = RunToExit(job, owner);
        EXPECT_EQ(run.result, RESULT_FINISHED);
        avg = job.GetAvg();
        std = job.GetStd();
        return buffer;
    }
    Expected Oracle(const Shape& s, WvParmAnnotation& a, const std::vector<float>& buffer)
    {
        const CRect b = WvProcROIAnalysis::RegionBlock(&a);
        {
            // The scope closes the stream, and so flushes the file, before Python opens it.
            std::ofstream out(Path("code.f32"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<std::streamsize>(buffer.size() * sizeof(float)));
        }
        std::vector<std::string> args = {Path("chl.he5"), std::to_string(WvProductId::L2A_CHL),
                                         std::to_string(Fill()), Path("code.f32"), std::to_string(b.left),
                                         std::to_string(b.top), std::to_string(b.right),
                                         std::to_string(b.bottom), s.kind};
        for (int v : s.verts)
            args.push_back(std::to_string(v));
        // The lambda puts the output path in front of the other arguments, where the script
        // expects it.
        EXPECT_EQ(talvtest::RunPython(std::string(std::string(ANNOTATION_TEST_DIR) + "/roi_oracle.py"),
                                      [&] { args.insert(args.begin(), Path("oracle.txt")); return args; }()),
                  0)
            << s.label;
        std::istringstream in(talvtest::ReadText(Path("oracle.txt")));
        Expected e;
        in >> e.count >> e.mean >> e.std >> e.min >> e.max;
        for (int c; in >> c;)
            e.bins.push_back(c);
        return e;
    }

    std::unique_ptr<annotest::OpenImage> m_image;
    float m_fill = 0;
};

// Tests pick shapes by position, 0 for the rectangle and 2 for the polygon, so new ones belong at
// the end. The polygon is L-shaped: its block spans x 20 to 40 and y 5 to 25, but the corner
// beyond (30, 15) lies outside the shape.
const Shape kShapes[] = {
    {"rectangle", "rect", ANNO_RECT, CRect(10, 20, 19, 29), {}},
    {"ellipse", "ellipse", ANNO_ELLIPSE, CRect(4, 3, 33, 22), {}},
    {"polygon", "polygon", ANNO_POLYGON, CRect(), {20, 5, 40, 5, 40, 15, 30, 15, 30, 25, 20, 25}},
    // Past the image's right and bottom edges: only the inside counts.
    {"clipped", "rect", ANNO_RECT, CRect(40, 30, 55, 45), {}},
};

TEST_F(RoiTest, StatisticsOfEachShapeEqualNumpy)
{
    for (const Shape& s : kShapes) {
        WvParmAnnotation a = Make(s);
        float avg = 0, std = 0;
        const std::vector<float> buffer = Run(a, avg, std);
        const Expected e = Oracle(s, a, buffer);
        // Guards the comparison: a region without a valid pixel has no statistics to compare.
        ASSERT_GT(e.count, 0) << s.label;
        EXPECT_NEAR(avg, e.mean, 1e-4 * std::abs(e.mean)) << s.label;
        // The absolute part of the tolerance keeps the check meaningful when the deviation is
        // close to zero, where a purely relative one would allow almost nothing.
        EXPECT_NEAR(std, e.std, 1e-4 * e.std + 1e-5) << s.label;
    }
    const Shape& rect = kShapes[0];
    WvParmAnnotation a = Make(rect);
    // Both edges count: columns 10 to 19 and rows 20 to 29 give 10 * 10 = 100 pixels.
    EXPECT_EQ(WvProcROIAnalysis::BlockCount(WvProcROIAnalysis::RegionBlock(&a)), 100);
}

// An item already holding its whole image hands the block out of it, not
// the image's first pixels.
TEST_F(RoiTest, WholeImageHeldByTheItemGivesTheBlock)
{
    WvParmAnnotation a = Make(kShapes[0]);
    float before = 0, beforeStd = 0, held = 0, heldStd = 0;
    const std::vector<float> expected = Run(a, before, beforeStd);
    // Loads the whole image into the item, so that the second run finds it in memory while the
    // first had to do without. UnLoadData gives it back after that run.
    ASSERT_NE(m_image->item->LoadData(0, 1, nullptr, nullptr), nullptr);
    const std::vector<float> buffer = Run(a, held, heldStd);
    m_image->item->UnLoadData(1);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(held, before);
}

TEST_F(RoiTest, RegionOfFillOrOutsideTheImageHasNoStatistics)
{
    // Wholly outside the image: every pixel fill, no mean, no deviation.
    WvParmAnnotation a(ANNO_RECT, "away");
    a.SetRect(CRect(100, 100, 104, 104));
    float avg = 0, std = 0;
    const std::vector<float> buffer = Run(a, avg, std);
    EXPECT_EQ(avg, -1.0f);
    EXPECT_EQ(std, -1.0f);
    // The block of 5 by 5 is not cut to the image, so all 25 elements must have been overwritten
    // with the fill value.
    for (float v : buffer)
        ASSERT_EQ(v, Fill());
    // A count that is not the block's is refused.
    RecordingOwner owner;
    // The region needs 25 elements. The job must fail on a count of 10 and not write past the end
    // of this buffer.
    std::vector<float> small(10);
    WvProcROIAnalysis job(&owner);
    job.SetData(m_image->item.get(), &a, small.data(), 10);
    EXPECT_EQ(RunToExit(job, owner).result, RESULT_FAILED);
}

// A region 50 rows high reports progress after every row.
TEST_F(RoiTest, ProgressEveryRowOfAShortRegion)
{
    WvParmAnnotation a(ANNO_RECT, "tall");
    // Rows 0 to 49 make 50 rows of 4 pixels, so a report after each row gives at least 50 notices.
    a.SetRect(CRect(0, 0, 3, 49));
    const int count = WvProcROIAnalysis::BlockCount(WvProcROIAnalysis::RegionBlock(&a));
    std::vector<float> buffer(static_cast<size_t>(count));
    RecordingOwner owner;
    WvProcROIAnalysis job(&owner);
    job.SetData(m_image->item.get(), &a, buffer.data(), count);
    const StepRun run = RunToExit(job, owner);
    int percents = 0;
    for (const Notice& n : run.notices)
        percents += n.wParam == WORK_STAT_PROGRESS && n.message.find("%...") != std::string::npos;
    EXPECT_GE(percents, 50);
}

TEST_F(RoiTest, DialogShowsNumpyValuesAndHistogram)
{
    guitest::App();
    for (const Shape& s : {kShapes[0], kShapes[2]}) {
        WvParmAnnotation a = Make(s);
        float avg = 0, std = 0;
        const Expected e = Oracle(s, a, Run(a, avg, std));
        WvDlgROIAnalysis dialog;
        // The data must be set before show, because showing the dialog starts the analysis.
        dialog.SetData(m_image->item.get(), &a);
        dialog.show();
        // The macro keeps the event loop turning while it waits, so the job's notices can reach
        // the dialog. It gives up after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsRunning(), 20000);
        auto value = [&](const char* id) { return dialog.findChild<QLineEdit*>(id)->text().toDouble(); };
        EXPECT_EQ(dialog.findChild<QLineEdit*>("idc_15008")->text().toStdString(), s.label);
        EXPECT_NEAR(value("idc_15009"), e.max, 1e-6) << s.label;
        EXPECT_NEAR(value("idc_15010"), e.min, 1e-6) << s.label;
        EXPECT_NEAR(value("idc_15011"), e.mean, 1e-4 * e.mean) << s.label;
        EXPECT_NEAR(value("idc_15012"), e.std, 1e-4 * e.std) << s.label;
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(dialog.GetBinCounts().size(), e.bins.size()) << s.label;
        for (size_t i = 0; i < e.bins.size(); ++i)
            ASSERT_EQ(static_cast<int>(dialog.GetBinCounts()[i]), e.bins[i]) << s.label << " bin " << i;
        dialog.accept();
    }
}

// No valid pixel: no mean or deviation (-1), a range of 0 and no bins.
TEST_F(RoiTest, DialogOverFillOnlyShowsNoValues)
{
    guitest::App();
    WvParmAnnotation a(ANNO_RECT, "away");
    a.SetRect(CRect(100, 100, 104, 104));
    WvDlgROIAnalysis dialog;
    dialog.SetData(m_image->item.get(), &a);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsRunning(), 20000);
    // The fields in the order maximum, minimum, mean and deviation, matching the expected values
    // below.
    const char* ids[4] = {"idc_15009", "idc_15010", "idc_15011", "idc_15012"};
    const double expected[4] = {0, 0, -1, -1};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(dialog.findChild<QLineEdit*>(ids[k])->text().toDouble(), expected[k]) << ids[k];
    EXPECT_TRUE(dialog.GetBinCounts().empty());
    dialog.accept();
}

TEST_F(RoiTest, DialogWithoutItemOrAnnotationSaysSoAndStartsNothing)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    WvParmAnnotation a(ANNO_RECT, "r");
    // The first pass has an annotation but no item, the second an item but no annotation, so each
    // message is caused by one missing part.
    for (bool withItem : {false, true}) {
        WvDlgROIAnalysis dialog;
        dialog.SetData(withItem ? m_image->item.get() : nullptr, withItem ? nullptr : &a);
        dialog.show();
        EXPECT_FALSE(dialog.IsRunning());
        dialog.accept();
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"No selected item", "No annotation parameter"}));
}

}  // namespace
