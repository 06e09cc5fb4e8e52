// The browse step on its own: title lines take the scan time by plain
// replacement (a caption full of format directives stays as it is), and a
// failed export is reported as the failed browse image.
#include "WvProc/WvProcBrowsing.h"

#include "RecordingOwner.h"
#include "RunProgram.h"

#include "WvParm/WvDataParmBI.h"
#include "dataset/WvDataSetL1B.h"
#include "dataset/WvProductIds.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class BrowseStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string out = RunProgram({MAKE_SYNTHETIC_L1B, "--out", m_folder.Dir(), "--size", "40", "30",
                                            "--time", "20110401031640"});
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        ASSERT_TRUE(m_l1b.OpenDataSet(m_folder.Dir().c_str(), "ARDE_VEXA_L1B_GA_20110401031640.he5", SUBTYPE_L1B));
        WvDataParmBI parm(m_parameters.c_str(), 1);
        ASSERT_TRUE(parm.ReadParameters());
        parm.SetTitleInfo(0, 1, 20, RGB(255, 255, 0), "no placeholder");
        parm.SetTitleInfo(1, 1, 14, RGB(255, 255, 0), "%n%d%x at %s then %s");
        parm.SetImageFormat("PNG");
        ASSERT_TRUE(parm.WriteParameters());
    }

    int Run(RecordingOwner& owner, const std::string& output)
    {
        int start[2] = {0, 0};
        int edge[2] = {40, 30};
        WvProcBrowsing step(&owner, nullptr);
        step.Create(8, 40, 30, m_parameters.c_str(), &m_l1b, output.c_str(), start, edge);
        return step.GenerateL2();
    }

    ScratchFolder m_folder;
    std::string m_parameters = m_folder.Path("L2ParameterBrI.ini");
    WvDataSetL1B m_l1b{3};
};

TEST_F(BrowseStep, TitlesTakeTheScanTimeLiterally)
{
    RecordingOwner owner;
    ASSERT_EQ(Run(owner, m_folder.Dir()), 1);
    EXPECT_EQ(owner.Notices().at(0), (Notice{2, 12, "[BROWSING]: [Scan Time]=ARDE_VEXA_BI_20110401031640"}));
    const QImage image(QString::fromStdString(m_folder.Path("ARDE_VEXA_BI_20110401031640.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.height(), 30);
    const QImage small(QString::fromStdString(m_folder.Path("ARDE_VEXA_BI_20110401031640.SMALL.png")));
    EXPECT_EQ(small.size(), QSize(1000, 1043));
    QString texts;
    for (const QString& key : image.textKeys())
        texts += image.text(key);
    // Scan start is 15 minutes before the centre.
    EXPECT_TRUE(texts.contains("no placeholder")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("%n%d%x at 2011.04.01-03:01:40 then %s")) << texts.toStdString();
}

// Rows that hold the three title lines: a line is at most 1.3 of its pixel
// size (6 at least, scaled from a 1000-pixel-wide image) high.
int TitleRows(int width, const int (&sizes)[3])
{
    int rows = 0;
    for (const int size : sizes)
        rows += static_cast<int>(std::ceil(1.3 * std::max(6.0, std::round(size * width / 1000.0)))) + 1;
    return rows;
}

TEST_F(BrowseStep, TitlesAreDrawnInTheirColourAtTheTop)
{
    // The same composite without captions shows what the titles changed.
    const std::string plain = m_folder.Path("plain");
    fs::create_directory(plain);
    {
        WvDataParmBI parm(m_parameters.c_str(), 1);
        ASSERT_TRUE(parm.ReadParameters());
        for (int n = 0; n < 3; ++n)
            parm.SetTitleInfo(n, 1, 12, RGB(255, 255, 0), "");
        ASSERT_TRUE(parm.WriteParameters());
        RecordingOwner owner;
        ASSERT_EQ(Run(owner, plain), 1);
    }
    {
        WvDataParmBI parm(m_parameters.c_str(), 1);
        ASSERT_TRUE(parm.ReadParameters());
        parm.SetTitleInfo(0, 0, 20, RGB(255, 0, 255), "MMMM");
        parm.SetTitleInfo(1, 1, 14, RGB(255, 0, 255), "%n%d%s");
        parm.SetTitleInfo(2, 2, 12, RGB(255, 0, 255), "WWWW");
        ASSERT_TRUE(parm.WriteParameters());
        RecordingOwner owner;
        ASSERT_EQ(Run(owner, m_folder.Dir()), 1);
    }
    const int sizes[3] = {20, 14, 12};
    for (const char* suffix : {"", ".SMALL", ".THN"}) {
        SCOPED_TRACE(suffix);
        const std::string name = std::string("ARDE_VEXA_BI_20110401031640") + suffix + ".png";
        const QImage titled = QImage(QString::fromStdString(m_folder.Path(name))).convertToFormat(QImage::Format_RGB32);
        const QImage bare =
            QImage(QString::fromStdString(plain + "/" + name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(titled.isNull());
        ASSERT_EQ(titled.size(), bare.size());
        const int band = TitleRows(titled.width(), sizes);
        ASSERT_LT(band, titled.height());
        int inked = 0, outside = 0;
        for (int y = 0; y < titled.height(); ++y)
            for (int x = 0; x < titled.width(); ++x) {
                if (y >= band && titled.pixel(x, y) != bare.pixel(x, y)) ++outside;
                if (y < band && titled.pixel(x, y) == qRgb(255, 0, 255) && bare.pixel(x, y) != qRgb(255, 0, 255))
                    ++inked;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0);
    }
}

// A caption full of format directives is drawn as text: every character
// takes its room on the image.
TEST_F(BrowseStep, FormatDirectivesInACaptionAreDrawnAsText)
{
    const auto inkWidth = [&](const char* caption) {
        WvDataParmBI parm(m_parameters.c_str(), 1);
        EXPECT_TRUE(parm.ReadParameters());
        parm.SetTitleInfo(0, 0, 40, RGB(255, 0, 255), caption);
        parm.SetTitleInfo(1, 0, 14, RGB(255, 0, 255), "");
        parm.SetTitleInfo(2, 0, 12, RGB(255, 0, 255), "");
        EXPECT_TRUE(parm.WriteParameters());
        RecordingOwner owner;
        EXPECT_EQ(Run(owner, m_folder.Dir()), 1);
        const QImage image(QString::fromStdString(m_folder.Path("ARDE_VEXA_BI_20110401031640.SMALL.png")));
        int right = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 255)) right = std::max(right, x);
        return right;
    };
    const int directives = inkWidth("%n%d%x%n%d%x");
    EXPECT_GT(directives, 100);
    EXPECT_GT(inkWidth("%n%d%x%n%d%x%n%d%x"), directives);
}

TEST_F(BrowseStep, AFailedExportIsReported)
{
    RecordingOwner owner;
    EXPECT_EQ(Run(owner, m_folder.Path("no/such/folder")), 0);
    EXPECT_EQ(owner.Notices().back(), (Notice{1, 5, "[BROWSING]: Failed to Write Image -> BROWSING_IMAGE"}));
}

}  // namespace
