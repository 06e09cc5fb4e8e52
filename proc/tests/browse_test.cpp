// The browse step on its own: title lines take the scan time by plain
// replacement (a caption full of format directives stays as it is), a
// failed export is reported as the failed browse image, and the picture is
// the same on one processor as on all of them.
#include "WvProc/WvProcBrowsing.h"

#include "OneProcessor.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmBI.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvProductIds.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Makes a small scene and a parameter file for each test. Tests that need other captions rewrite
// the file before they call Run, which passes its path to the step.
class BrowseStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", m_folder.Path(), "--size", "40", "30",
                                            "--time", "20110401031640"});
        // The generator prints the name of the file it wrote, so its output doubles as the success
        // check and is shown on failure.
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        ASSERT_TRUE(m_l1b.OpenDataSet(m_folder.Path().c_str(), "ARDE_VEXA_L1B_GA_20110401031640.he5", SUBTYPE_L1B));
        WvDataParmBI parm(m_parameters.c_str(), 1);
        // Reading comes first so that WriteParameters stores a full set: what is not set below
        // keeps the value it got here.
        ASSERT_TRUE(parm.ReadParameters());
        parm.SetTitleInfo(0, 1, 20, RGB(255, 255, 0), "no placeholder");
        // Holds the placeholder twice, and only the first may be replaced. The other directives
        // must come through untouched.
        parm.SetTitleInfo(1, 1, 14, RGB(255, 255, 0), "%n%d%x at %s then %s");
        parm.SetImageFormat("PNG");
        ASSERT_TRUE(parm.WriteParameters());
    }

    // Runs the step in the calling thread through GenerateL2, so the notices and images can be
    // examined as soon as it returns. Without an l1b the fixture's own scene is used, and width
    // and height must then stay at its 40 by 30.
    int Run(RecordingOwner& owner, const std::string& output, WvDataSetL1B* l1b = nullptr, int width = 40,
            int height = 30)
    {
        int start[2] = {0, 0};
        int edge[2] = {width, height};
        WvProcBrowsing step(&owner, nullptr);
        step.Create(8, width, height, m_parameters.c_str(), l1b != nullptr ? l1b : &m_l1b, output.c_str(), start,
                    edge);
        return step.GenerateL2();
    }

    // The order of these members matters: m_parameters is built from m_folder, and the folder is
    // destroyed last, after the data set that has a file in it open.
    talvtest::TempFolder m_folder;
    std::string m_parameters = m_folder.File("L2ParameterBrI.ini");
    WvDataSetL1B m_l1b{3};
};

TEST_F(BrowseStep, TitlesTakeTheScanTimeLiterally)
{
    RecordingOwner owner;
    ASSERT_EQ(Run(owner, m_folder.Path()), 1);
    EXPECT_EQ(owner.Notices().at(0), (Notice{2, 12, "[BROWSING]: [Scan Time]=ARDE_VEXA_BI_20110401031640"}));
    const QImage image(QString::fromStdString(m_folder.File("ARDE_VEXA_BI_20110401031640.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.height(), 30);
    const QImage small(QString::fromStdString(m_folder.File("ARDE_VEXA_BI_20110401031640.SMALL.png")));
    // The small picture does not follow the scene's shape: 40 by 30 scaled to a width of 1000
    // would be 750 high.
    EXPECT_EQ(small.size(), QSize(1000, 1043));
    QString texts;
    // All text entries of the image are joined, so the test does not depend on the key a title is
    // stored under.
    for (const QString& key : image.textKeys())
        texts += image.text(key);
    // Scan start is 15 minutes before the centre.
    EXPECT_TRUE(texts.contains("no placeholder")) << texts.toStdString();
    // The scene is stamped 03:16:40, and 15 minutes earlier is 03:01:40.
    EXPECT_TRUE(texts.contains("%n%d%x at 2011.04.01-03:01:40 then %s")) << texts.toStdString();
}

// Rows that hold the three title lines: a line is at most 1.3 of its pixel
// size (6 at least, scaled from a 1000-pixel-wide image) high.
int TitleRows(int width, const int (&sizes)[3])
{
    // For sizes 20, 14 and 12 a width of 1000 gives 27 + 20 + 17 = 64 rows. At a width of 40 each
    // size falls to the minimum of 6, so each line takes 8 + 1 = 9 rows, 27 in all, which still
    // fits the 30 rows of the full image.
    int rows = 0;
    for (const int size : sizes)
        rows += static_cast<int>(std::ceil(1.3 * std::max(6.0, std::round(size * width / 1000.0)))) + 1;
    return rows;
}

// Draws the scene twice, with and without captions, into two folders because the file names are
// the same. Any difference between the pictures then comes from the titles.
TEST_F(BrowseStep, TitlesAreDrawnInTheirColourAtTheTop)
{
    // The same composite without captions shows what the titles changed.
    const std::string plain = m_folder.File("plain");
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
        // Magenta is used so that the ink can be told from the picture under it.
        parm.SetTitleInfo(0, 0, 20, RGB(255, 0, 255), "MMMM");
        parm.SetTitleInfo(1, 1, 14, RGB(255, 0, 255), "%n%d%s");
        parm.SetTitleInfo(2, 2, 12, RGB(255, 0, 255), "WWWW");
        ASSERT_TRUE(parm.WriteParameters());
        RecordingOwner owner;
        ASSERT_EQ(Run(owner, m_folder.Path()), 1);
    }
    const int sizes[3] = {20, 14, 12};
    for (const char* suffix : {"", ".SMALL", ".THN"}) {
        SCOPED_TRACE(suffix);
        const std::string name = std::string("ARDE_VEXA_BI_20110401031640") + suffix + ".png";
        // Both images are brought to one pixel format, so that their colours compare directly
        // whatever the files hold.
        const QImage titled = QImage(QString::fromStdString(m_folder.File(name))).convertToFormat(QImage::Format_RGB32);
        const QImage bare =
            QImage(QString::fromStdString(plain + "/" + name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(titled.isNull());
        ASSERT_EQ(titled.size(), bare.size());
        const int band = TitleRows(titled.width(), sizes);
        ASSERT_LT(band, titled.height());
        int inked = 0, outside = 0;
        for (int y = 0; y < titled.height(); ++y)
            for (int x = 0; x < titled.width(); ++x) {
                // Below the title rows nothing may change. Within them only pure magenta counts,
                // since smoothed letter edges are mixtures, and pixels already magenta in the bare
                // picture are left out.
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
    // Returns the rightmost magenta column of the small image, or -1 if there is none. The other
    // two titles are emptied so that only the caption under test leaves ink.
    const auto inkWidth = [&](const char* caption) {
        WvDataParmBI parm(m_parameters.c_str(), 1);
        EXPECT_TRUE(parm.ReadParameters());
        parm.SetTitleInfo(0, 0, 40, RGB(255, 0, 255), caption);
        parm.SetTitleInfo(1, 0, 14, RGB(255, 0, 255), "");
        parm.SetTitleInfo(2, 0, 12, RGB(255, 0, 255), "");
        EXPECT_TRUE(parm.WriteParameters());
        RecordingOwner owner;
        EXPECT_EQ(Run(owner, m_folder.Path()), 1);
        const QImage image(QString::fromStdString(m_folder.File("ARDE_VEXA_BI_20110401031640.SMALL.png")));
        int right = -1;
        // At a width of 1000 the size 40 is used unscaled and takes at most 1.3 * 40 = 52 rows, so
        // 60 rows hold the whole line.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 255)) right = std::max(right, x);
        return right;
    };
    const int directives = inkWidth("%n%d%x%n%d%x");
    EXPECT_GT(directives, 100);
    // 18 characters must reach further right than 12. Directives that were swallowed or expanded
    // would not take up room in this way.
    EXPECT_GT(inkWidth("%n%d%x%n%d%x%n%d%x"), directives);
}


// Product files and browse images alike get the mode any new file gets
// under the umask: a server that may read the products may read the images.
TEST_F(BrowseStep, ImagesAndProductsGetTheUmaskMode)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const std::string folder = m_folder.File(mask == 022 ? "umask022" : "umask077");
        fs::create_directory(folder);
        // Set before the generator starts, because a child process inherits the umask; the product
        // file is therefore subject to it as well. It holds until the end of this round.
        const talvtest::ScopedUmask scoped(mask);
        const std::string out =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", folder, "--size", "40", "30", "--time", "20110401031640"});
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        WvDataSetL1B l1b(3);
        ASSERT_TRUE(l1b.OpenDataSet(folder.c_str(), "ARDE_VEXA_L1B_GA_20110401031640.he5", 1));
        RecordingOwner owner;
        int start[2] = {0, 0};
        int edge[2] = {40, 30};
        WvProcBrowsing step(&owner, nullptr);
        step.Create(8, 40, 30, m_parameters.c_str(), &l1b, folder.c_str(), start, edge);
        ASSERT_EQ(step.GenerateL2(), 1);

        int products = 0, images = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            ASSERT_EQ(stat(entry.path().c_str(), &st), 0) << name;
            // 07777 drops the file type and keeps the permission bits. The expected modes are 0644
            // for a mask of 022 and 0600 for 077.
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << name;
            products += entry.path().extension() == ".he5";
            images += entry.path().extension() == ".png";
        }
        EXPECT_GE(products, 1);
        // The full image, the small one and the thumbnail.
        EXPECT_EQ(images, 3);
    }
}

TEST_F(BrowseStep, AFailedExportIsReported)
{
    RecordingOwner owner;
    // Scene and parameters are good, so only the writing of the image can fail: its folder does
    // not exist.
    EXPECT_EQ(Run(owner, m_folder.File("no/such/folder")), 0);
    EXPECT_EQ(owner.Notices().back(), (Notice{1, 5, "[BROWSING]: Failed to Write Image -> BROWSING_IMAGE"}));
}

// Wide enough that the composite's rows are drawn in several chunks.
TEST_F(BrowseStep, OneProcessorOrAllDrawTheSamePicture)
{
    const std::string scene = m_folder.File("wide");
    const std::string out = talvtest::RunProgram(
        {MAKE_SYNTHETIC_L1B, "--out", scene, "--size", "1100", "700", "--time", "20110401031640"});
    ASSERT_NE(out.find(".he5"), std::string::npos) << out;
    WvDataSetL1B l1b{3};
    ASSERT_TRUE(l1b.OpenDataSet(scene.c_str(), "ARDE_VEXA_L1B_GA_20110401031640.he5", SUBTYPE_L1B));
    // Returns the whole PNG file, so the comparison below covers every byte and not just the
    // pixels.
    const auto picture = [&](const std::string& folder) {
        fs::create_directories(folder);
        RecordingOwner owner;
        EXPECT_EQ(Run(owner, folder, &l1b, 1100, 700), 1);
        return talvtest::ReadText(folder + "/ARDE_VEXA_BI_20110401031640.png");
    };
    std::string one;
    {
        // Lives only inside this block, so that it is gone before the second picture is drawn. The
        // result is kept in a string declared outside.
        OneProcessor pinned;
        one = picture(m_folder.File("one"));
    }
    const std::string all = picture(m_folder.File("all"));
    // Two empty results would compare equal, so an empty picture has to be ruled out first.
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == all);
}

}  // namespace
