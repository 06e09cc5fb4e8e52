// The compass, colour bar and ruler of an image view over a real level-1B
// file, dragged with mouse events in an offscreen view; and the property
// dialog with its export read back from the file.
#include "annotation_view.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCCompass.h"
#include "WvDC/WvDCScale.h"
#include "WvDC/WvDCScaleRuler.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace annotationtest;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 500;

class DrawingObjectsTest : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        guitest::App();
        s_folder = new talvtest::TempFolder;
        int code = -1;
        const std::string out = talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", s_folder->Path(), "--size",
                                                      std::to_string(kWidth), std::to_string(kHeight)},
                                                     &code);
        ASSERT_EQ(code, 0) << out;
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(m_meta.ReadFileMeta(CString(s_folder->File("ARDE_VEXA_L1B_GA_20071018030000.he5").c_str())), 1);
        m_item = std::make_unique<WvObjectTreeItem>(&m_meta, 0);
        m_item->SetShowCompass(1);
        m_item->SetShowScaleRuler(1);
        m_item->SetShowScale(1);
        view.objects.SetItem(m_item.get());
        view.show();
    }

    void BuildAll()
    {
        view.objects.DrawScaleColor(FALSE);
        ASSERT_TRUE(view.objects.DrawCompass());
        view.objects.DrawScaleRuler();
    }

    static talvtest::TempFolder* s_folder;
    WvObjectHDFMeta m_meta;
    std::unique_ptr<WvObjectTreeItem> m_item;
    AnnotationView view;
};

talvtest::TempFolder* DrawingObjectsTest::s_folder = nullptr;

TEST_F(DrawingObjectsTest, ObjectsStartWhereTheImageSizeSays)
{
    BuildAll();
    EXPECT_EQ(view.objects.GetScaleRulerPosition(), CPoint(10, kHeight - 400));
    EXPECT_EQ(view.objects.GetCompassPosition(), CPoint(kWidth - 120 - 10, 10));
    EXPECT_EQ(view.objects.GetScalePosition(), CPoint(0, 0));
    EXPECT_EQ(view.objects.GetScaleDC()->GetRect().Width(), 600);
    EXPECT_EQ(view.objects.GetScaleDC()->GetRect().Height(), 30);
    // The grid runs north up: one degree north lies straight above.
    EXPECT_NEAR(view.objects.GetAngle(), 90.0f, 5.0f);
}

TEST_F(DrawingObjectsTest, ScreenAndImagePointsFollowZoomAndOrigin)
{
    view.SetView(200, CPoint(5, 5));
    EXPECT_EQ(view.objects.ConvertOrgPoint(CPoint(25, 45)), CPoint(10, 20));
    EXPECT_EQ(view.objects.ConvertDrawPoint(CPoint(10, 20)), CPoint(25, 45));
    view.SetView(75, CPoint(-30, 12));
    EXPECT_EQ(view.objects.ConvertDrawPoint(CPoint(101, 7)), CPoint(45, 17));  // 75.75, 5.25 truncated
    EXPECT_EQ(view.objects.ConvertOrgPoint(CPoint(45, 17)), CPoint(100, 6));
}

// Dragged with the mouse: image positions move by the drag over the
// zoom, stop at 0, and the bar wins where it overlaps the ruler.
TEST_F(DrawingObjectsTest, ObjectsAreDraggedInImagePixels)
{
    BuildAll();
    view.SetView(200, CPoint(0, 0));
    // The compass at screen (540, 20) dragged 60 left and 40 down at 200 %.
    Drag(&view, {560, 40}, {500, 80});
    EXPECT_EQ(view.objects.GetCompassPosition(), CPoint(240, 30));

    view.SetView(100, CPoint(0, 0));
    view.objects.DrawScaleRuler();
    // The bar from x = 20 dragged 50 image pixels left stops at 0.
    Drag(&view, {10, 10}, {30, 10});
    EXPECT_EQ(view.objects.GetScalePosition(), CPoint(20, 0));
    Drag(&view, {30, 10}, {-20, 10});
    EXPECT_EQ(view.objects.GetScalePosition(), CPoint(0, 0));

    // The ruler from (10, 100), then up under the bar.
    Drag(&view, {15, 110}, {45, 150});
    EXPECT_EQ(view.objects.GetScaleRulerPosition(), CPoint(40, 140));
    Drag(&view, {45, 150}, {45, 30});
    EXPECT_EQ(view.objects.GetScaleRulerPosition(), CPoint(40, 20));
    Drag(&view, {50, 25}, {70, 45});
    EXPECT_EQ(view.objects.GetScalePosition(), CPoint(20, 20));
    EXPECT_EQ(view.objects.GetScaleRulerPosition(), CPoint(40, 20));

    // A hidden object is not hit; the click goes on to the annotations.
    m_item->SetShowScaleRuler(0);
    Press(&view, {45, 150});
    EXPECT_FALSE(view.objects.OnMouseMove(MK_LBUTTON, CPoint(60, 160)));
    Release(&view, {60, 160});
    EXPECT_EQ(view.objects.GetScaleRulerPosition(), CPoint(40, 20));
}

// Compass and ruler show the picture through their key colour; the bar
// covers it, at (0, 0) when fixed, in the view and in an image-space copy.
TEST_F(DrawingObjectsTest, PaintingCopiesEachObjectByItsRule)
{
    BuildAll();
    view.objects.SetIsFixScale(TRUE);
    Drag(&view, {10, 10}, {60, 50});  // hit where it belongs, drawn at the corner
    EXPECT_EQ(view.objects.GetScalePosition(), CPoint(50, 40));
    const QImage bar = view.objects.GetScaleDC()->GetSurfaceImage();
    const QColor grey(128, 128, 128), disc(180, 180, 180);
    // The compass covers (270, 10) .. (390, 130); its inner disc is grey
    // 180, its corners outside the rose keep the picture.
    const std::vector<guitest::ProbePixel> probes = {{0, 0, bar.pixelColor(0, 0)},
                                                     {300, 15, bar.pixelColor(300, 15)},
                                                     {599, 29, bar.pixelColor(599, 29)},
                                                     {272, 128, grey},
                                                     {388, 128, grey},
                                                     {315, 75, disc},
                                                     {10, 100, grey}};  // the ruler's corner
    guitest::ExpectPixels(view.Render(), probes);

    const CRect whole(0, 0, kWidth, kHeight);
    WvMemDC image(nullptr, &whole);
    image.FillSolidRect(whole, kBackground);
    view.SetView(250, CPoint(-77, 31));  // no matter for a copy in image space
    view.objects.OnPaint(&image, TRUE);
    guitest::ExpectPixels(image.GetSurfaceImage(), {{0, 0, bar.pixelColor(0, 0)},
                                                    {350, 15, bar.pixelColor(350, 15)},
                                                    {315, 75, disc},
                                                    {272, 128, grey}});
}

TEST_F(DrawingObjectsTest, RulerTicksAreGroundStepsApart)
{
    // 500 m pixels at 100 %: some 60 km fit in 150 pixels, ticked every
    // 10 km, which is every 20 pixels.
    std::unique_ptr<WvDCScaleRuler> ruler(
        WvUIUtil::DrawScaleRuler(nullptr, 1.0f, 150, 150, 500.0f, 500.0f, 13, RGB(255, 0, 0), RGB(255, 0, 0)));
    ASSERT_NE(ruler, nullptr);
    const QImage image = ruler->GetSurfaceImage();
    // The vertical axis is the reddest column, the horizontal one the
    // reddest row; ticks rise 4 pixels from the latter, right of the former.
    auto red = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    const CRect r = ruler->GetRect();
    int axisX = 0, axisY = 0, most = 0;
    for (int x = 0; x < r.Width(); ++x) {
        int n = 0;
        for (int y = 0; y < r.Height(); ++y)
            n += red(x, y);
        if (n > most)
            most = n, axisX = x;
    }
    most = 0;
    for (int y = 0; y < r.Height(); ++y) {
        int n = 0;
        for (int x = 0; x < r.Width(); ++x)
            n += red(x, y);
        if (n >= most)
            most = n, axisY = y;
    }
    std::vector<int> starts;
    bool inside = false;
    for (int x = axisX + 3; x < r.Width(); ++x) {
        const bool on = red(x, axisY - 3);
        if (on && !inside)
            starts.push_back(x);
        inside = on;
    }
    ASSERT_GE(starts.size(), 5u);
    ASSERT_LE(starts.size(), 8u);
    for (std::size_t k = 1; k < starts.size(); ++k)
        EXPECT_EQ(starts[k] - starts[k - 1], 20) << "tick " << k;

    // A pixel size of 0 gives a ruler without extent, not a hang.
    std::unique_ptr<WvDCScaleRuler> none(
        WvUIUtil::DrawScaleRuler(nullptr, 1.0f, 150, 150, 0.0f, 0.0f, 13, RGB(255, 0, 0), RGB(255, 0, 0)));
    ASSERT_NE(none, nullptr);
}

// ---- the property dialog ----

TEST_F(DrawingObjectsTest, PropertyTextIsShownReadOnlyAndExportedUnchanged)
{
    const CString property("File: ARDE_VEXA_L1B_GA_20071018030000.he5\nBand1\tmin 0.001\tmax 12.5\n"
                           "Unit: mg/m\xc2\xb3\n  trailing blanks  \n");
    const std::string path = Path("band1.txt");
    WvUIDlgProperty dialog("Property - [1]Band1", property);
    const int result = guitest::RunModal([&] { return dialog.DoModal(); }, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString("Property - [1]Band1"));
        auto* edit = d->findChild<QPlainTextEdit*>("idc_54");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(property.GetString()));
        // Typing, Delete, Enter and Escape on the text change nothing and
        // close nothing.
        edit->setFocus();
        QTest::keyClicks(edit, "xyz");
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(property.GetString()));

        auto* exportButton = d->findChild<QPushButton*>("idc_81");
        ASSERT_NE(exportButton, nullptr);
        guitest::RunModal(
            [&] {
                exportButton->click();
                return 0;
            },
            [&](QDialog* chooser) {
                auto* files = qobject_cast<QFileDialog*>(chooser);
                ASSERT_NE(files, nullptr);
                EXPECT_EQ(files->windowTitle(), QString("Export property"));
                EXPECT_EQ(files->defaultSuffix(), QString("txt"));
                files->selectFile(QString::fromStdString(Path("band1")));
                chooser->accept();  // the file dialog's own accept, through the base
            });
        d->findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(talvtest::ReadText(path), std::string(property.GetString()));

    // A file that cannot be written is reported, and nothing is left.
    guitest::MessageBoxRecorder messages;
    EXPECT_EQ(dialog.Export(QString::fromStdString(Path("missing/band1.txt"))), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// The export never replaces the file it describes nor a file open in the
// program, however spelled; an existing other file is asked about once and
// No leaves it byte for byte.
TEST_F(DrawingObjectsTest, PropertyExportKeepsTheFilesInUse)
{
    const std::string described = Path("product.he5"), open = Path("open.he5"), other = Path("other.txt");
    for (const std::string& file : {described, open, other})
        talvtest::WriteText(file, "the bytes of " + file);
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_symlink(described, Path("link.he5"));
    std::filesystem::create_hard_link(open, Path("hard.he5"));
    WvUIDlgProperty dialog("Property - [1]Band1", CString("Band1"));
    dialog.SetFilesInUse({described}, {described, open});
    struct Case {
        std::string output;
        const char* text;
    };
    const Case cases[] = {
        {described, "The output file is one of the input files"},
        {Path("sub/../product.he5"), "The output file is one of the input files"},
        {Path("./link.he5"), "The output file is one of the input files"},
        {Path("hard.he5"), "is open; close it first."},
        {other, "already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> texts;
        const platform::MessageBoxHandler previous =
            platform::SetMessageBoxHook([&texts](const std::string& text, const std::string&, UINT) {
                texts.push_back(text);
                return IDNO;
            });
        EXPECT_EQ(dialog.Export(QString::fromStdString(c.output)), 0);
        platform::SetMessageBoxHook(previous);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.text), std::string::npos) << texts[0];
        for (const std::string& file : {described, open, other})
            EXPECT_EQ(talvtest::ReadText(file), "the bytes of " + file);
    }
}

}  // namespace
