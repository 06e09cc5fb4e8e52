// "Mask Setting" driven by object name: the controls loaded from the
// item's settings and its file, Enter in a transparency edit, the line-size
// check, and OK storing the settings and running the coast-line and mask
// steps one after another, the mask bytes against h5py's.
#include "MaskTest.h"

#include "WvMask/WvUIDlgMask.h"

#include "TalvTest/GuiTest.h"
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvGshhs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <fstream>
#include <memory>

namespace {

constexpr int kMaskDialogWidth = 24, kMaskDialogHeight = 16;

// A missing widget is recorded under its id and null is returned, so the failure names the control
// before a caller dereferences the pointer.
template <class W>
W* Find(QWidget* dialog, const char* id)
{
    W* widget = dialog->findChild<W*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// A shoreline file of one land polygon near the imager's centre, in the
// database's big-endian micro-degrees.
void WriteShoreline(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](int32_t v) {
        // Shifting the bytes out one by one gives big-endian order whatever the order of the host.
        const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    // The second number, 3, has to match the number of points written below. The four large ones
    // bound the polygon: 125 to 126 degrees east and 35 to 36 north.
    const int32_t header[11] = {1, 3, 1, 125000000, 126000000, 35000000, 36000000, 10, 10, -1, -1};
    for (int32_t v : header)
        put(v);
    // Longitude comes before latitude. The three corners are (125, 35), (126, 35) and (126, 36),
    // and the first is not repeated to close the ring.
    for (int32_t v : {125000000, 35000000, 126000000, 35000000, 126000000, 36000000})
        put(v);
}

// The fixture is built anew for each test, so the coast lines start out unloaded and the option
// paths are set again.
class MaskDialogTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        std::vector<float> chl(kMaskDialogWidth * kMaskDialogHeight, 2.0f);
        std::vector<unsigned char> mask(chl.size());
        // Gives a mix of the values 0 to 3, so both flag bits occur alone, together and not at
        // all. The k / 7 term shifts the pattern along, so it is not a plain repeat of four.
        for (size_t k = 0; k < mask.size(); ++k)
            mask[k] = static_cast<unsigned char>((k * 5 + k / 7) % 4);
        ASSERT_EQ(masktest::WriteProducts(Path("own.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL, WvProductId::L2A_MASK},
                                          {chl.data(), mask.data()}, 300, 400, kMaskDialogWidth, kMaskDialogHeight),
                  "");
        // This file has no mask product, which is what must disable the cloud controls.
        ASSERT_EQ(masktest::WriteProducts(Path("bare.he5"), SUBTYPE_L2A, {WvProductId::L2A_CHL}, {chl.data()}, 300,
                                          400, kMaskDialogWidth, kMaskDialogHeight),
                  "");
        // An ofstream does not create folders, so the folder has to exist before the shoreline is
        // written.
        std::filesystem::create_directories(Dir() / "aux");
        WriteShoreline((Dir() / "aux" / WvUIDlgMask::kCoastFile).string());
        // The dialog looks for the shoreline under this path, so it must name the folder used just
        // above.
        m_option.SetAuxPath((Dir() / "aux").c_str());
        m_option.SetConfigPath(Dir().c_str());
    }
    // The reference is good until the next Open, which replaces the item.
    WvObjectTreeItem& Open(const char* file)
    {
        m_meta = std::make_unique<WvObjectHDFMeta>();
        EXPECT_TRUE(m_meta->ReadFileMeta(CString(Path(file).c_str())));
        m_item = std::make_unique<WvObjectTreeItem>(m_meta.get(), 0);
        return *m_item;
    }

    WvUITALVOption m_option;
    WvGshhs m_coast;
    std::unique_ptr<WvObjectHDFMeta> m_meta;
    std::unique_ptr<WvObjectTreeItem> m_item;
};

TEST_F(MaskDialogTest, ControlsShowTheItemsSettingsAndTheCloudRowNeedsAMask)
{
    for (const auto& [file, cloud] : {std::pair{"own.he5", true}, std::pair{"bare.he5", false}}) {
        SCOPED_TRACE(file);
        WvObjectTreeItem& item = Open(file);
        WvDataParmMaskConfig* config = item.GetMaskConfig();
        // Index 0 is the coast line, 1 the cloud and 2 the turbid water, whose row is hidden. Each
        // index gets its own colour and transparency, so a control wired to the wrong one shows.
        const int draw[4] = {1, 0, 0, 1};
        const COLORREF colours[4] = {RGB(1, 2, 3), RGB(200, 0, 0), RGB(0, 0, 9), RGB(0, 128, 0)};
        const float transparency[4] = {0.0f, 0.25f, 0.5f, 0.7f};
        for (int k = 0; k < 4; ++k) {
            config->SetDraw(k, draw[k]);
            config->SetColor(k, colours[k]);
            config->SetTransparency(k, transparency[k]);
        }
        config->SetCoastlineSize(3);
        // The settings have to be in place before the dialog is built from the item.
        WvUIDlgMask dialog(&item, &m_option, &m_coast);
        // A widget in a dialog that was never shown counts as not visible, so without this the
        // check of the hidden row would prove nothing.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Mask Setting");
        EXPECT_TRUE(Find<QCheckBox>(&dialog, "idc_1002")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(&dialog, "idc_1003")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(&dialog, "idc_1008")->isChecked());
        EXPECT_EQ(Find<CColorPicker>(&dialog, "idc_1035")->GetColor(), RGB(200, 0, 0));
        EXPECT_EQ(Find<CColorPicker>(&dialog, "idc_1037")->GetColor(), RGB(0, 128, 0));
        // The slider counts in hundredths, so 0.25 stands at 25.
        EXPECT_EQ(Find<QSlider>(&dialog, "idc_1023")->value(), 25);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "idc_1028")->text(), "0.25");
        // As a float, 0.7 lies slightly below 0.7, so cutting off the scaled value instead of
        // rounding it could give 69.
        EXPECT_EQ(Find<QSlider>(&dialog, "idc_1026")->value(), 70);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "idc_3006")->text(), "3");
        EXPECT_FALSE(Find<QSlider>(&dialog, "idc_1021")->isEnabled()) << "the coast line is opaque";
        EXPECT_FALSE(Find<QLineEdit>(&dialog, "idc_1027")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(&dialog, "idc_1005")->isVisible()) << "the turbid-water row is hidden";
        for (const char* id : {"idc_1003", "idc_1035", "idc_1023", "idc_1028"})
            EXPECT_EQ(Find<QWidget>(&dialog, id)->isEnabled(), cloud) << id;
    }
}

TEST_F(MaskDialogTest, EnterInATransparencyEditClampsItAndMovesTheSlider)
{
    // Values outside 0 to 1 are pulled to the nearer end, text that is no number counts as 0, and
    // the edit is rewritten with two decimals.
    struct Case {
        const char* typed;
        const char* shown;
        int slider;
    } cases[] = {{"1.5", "1.00", 100}, {"-0.3", "0.00", 0}, {"0.25", "0.25", 25}, {"none", "0.00", 0}};
    WvObjectTreeItem& item = Open("own.he5");
    WvUIDlgMask dialog(&item, &m_option, &m_coast);
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = Find<QLineEdit>(&dialog, "idc_1030");
        // The edit still holds the text of the previous case, and the new keys would be added to
        // it.
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(Find<QSlider>(&dialog, "idc_1026")->value(), c.slider);
        // In a QDialog, Return can press the default button, so the edit has to keep the key to
        // itself.
        EXPECT_TRUE(dialog.isVisible()) << "Enter does not press OK";
    }
    // The slider writes its position back into the edit.
    Find<QSlider>(&dialog, "idc_1023")->setValue(42);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "idc_1028")->text(), "0.42");
}

TEST_F(MaskDialogTest, LineSizeMustBeAByteAboveZero)
{
    struct Case {
        int size;
        bool accepted;
    } cases[] = {{0, false}, {256, false}, {1, true}, {255, true}};
    // Validate is called with neither item nor options behind the dialog, so it must judge by the
    // data it is given.
    WvUIDlgMask dialog(nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        WvMaskDialogData data;
        data.coastlineSize = c.size;
        EXPECT_EQ(dialog.Validate(data).isEmpty(), c.accepted) << c.size;
    }
    // Typed into the dialog, OK is refused with the message and the
    // settings stay as they were.
    WvObjectTreeItem& item = Open("own.he5");
    // Created before the click so that the refusal's message is recorded.
    guitest::MessageBoxRecorder boxes;
    WvUIDlgMask typed(&item, &m_option, &m_coast);
    typed.show();
    // This tick is a change that OK would store. That IsDraw(1) is still false at the end shows
    // the size is checked before anything is written to the item.
    Find<QCheckBox>(&typed, "idc_1003")->setChecked(true);
    Find<QLineEdit>(&typed, "idc_3006")->setText("256");
    QTest::mouseClick(typed.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(typed.isVisible());
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Please enter an integer between 1 and 255.");
    EXPECT_FALSE(item.GetMaskConfig()->IsDraw(1));
}

TEST_F(MaskDialogTest, OkWithLoadedCoastLinesAndNoMaskClassClosesAtOnce)
{
    WvObjectTreeItem& item = Open("own.he5");
    int count = 0;
    // The coast lines are loaded beforehand, so OK has no step to run for them. The two corners,
    // (100, 50) and (150, 20), enclose the test polygon.
    ASSERT_TRUE(m_coast.Load((Dir() / "aux" / WvUIDlgMask::kCoastFile).c_str(), WvGshhsPoint(100, 50),
                             WvGshhsPoint(150, 20), -1, nullptr, &count, 1));
    ASSERT_EQ(m_coast.GetHdrCount(), 1);
    WvUIDlgMask dialog(&item, &m_option, &m_coast);
    // exec() blocks until the dialog closes, so the clicks are handed over as a function that runs
    // while it is open.
    const int result = guitest::RunModal([&] { return dialog.exec(); },
                                         [](QDialog* d) {
                                             Find<QCheckBox>(d, "idc_1002")->setChecked(true);
                                             Find<QCheckBox>(d, "idc_1003")->setChecked(false);
                                             Find<QCheckBox>(d, "idc_1008")->setChecked(false);
                                             Find<QLineEdit>(d, "idc_3006")->setText("7");
                                             QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(
                                                                   QDialogButtonBox::Ok),
                                                               Qt::LeftButton);
                                         });
    EXPECT_EQ(result, QDialog::Accepted);
    // With no class ticked that needs the mask, none is loaded and there is nothing to free.
    EXPECT_EQ(dialog.GetMask(), nullptr);
    EXPECT_EQ(dialog.GetCoastlineSize(), 7);
    EXPECT_TRUE(item.GetMaskConfig()->IsDraw(0));
    // The size must reach both places: the dialog's own getter and the item's stored settings.
    EXPECT_EQ(item.GetMaskConfig()->GetCoastlineSize(), 7);
}

TEST_F(MaskDialogTest, OkLoadsTheCoastLinesThenTheMaskAndClosesAfterTheLastStep)
{
    WvObjectTreeItem& item = Open("own.he5");
    guitest::MessageBoxRecorder boxes;
    WvUIDlgMask dialog(&item, &m_option, &m_coast);
    const int result = guitest::RunModal([&] { return dialog.exec(); },
                                         [](QDialog* d) {
                                             Find<QCheckBox>(d, "idc_1002")->setChecked(true);
                                             Find<QCheckBox>(d, "idc_1003")->setChecked(true);
                                             Find<CColorPicker>(d, "idc_1035")->SetColor(RGB(9, 99, 199));
                                             // No Enter follows, so OK has to read the edit's text
                                             // itself for 0.6 to be stored.
                                             Find<QLineEdit>(d, "idc_1028")->setText("0.6");
                                             // The click returns while the steps are still
                                             // running, so the reject() right after it meets a
                                             // busy dialog and brings up the message checked
                                             // below.
                                             QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(
                                                                   QDialogButtonBox::Ok),
                                                               Qt::LeftButton);
                                             // Closing while the steps run is refused.
                                             d->reject();
                                         });
    // Accepted also shows that the refused reject() did not end the dialog.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_coast.GetHdrCount(), 1) << "the coast-line step ran";
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts()[0], "Still Process is Running");
    const WvDataParmMaskConfig* config = item.GetMaskConfig();
    EXPECT_TRUE(config->IsDraw(1));
    EXPECT_EQ(config->GetColor(1), RGB(9, 99, 199));
    EXPECT_FLOAT_EQ(config->GetTransparency(1), 0.6f);

    // The caller owns the mask bytes, so they are taken into a unique_ptr at once.
    std::unique_ptr<unsigned char[]> mask(dialog.GetMask());
    ASSERT_TRUE(mask);
    // Two outputs are named, but only the raw bytes are compared here.
    const std::string expected =
        masktest::Oracle(m_folder, "mask_oracle.py", {"bytes", "picture"}, {Path("own.he5"), "-", "1", "0", "0"})[0];
    // The comparison below reads expected.size() bytes from the mask, so a longer answer would run
    // past its 24 * 16 = 384 bytes. The test stops here instead.
    ASSERT_EQ(expected.size(), static_cast<size_t>(kMaskDialogWidth * kMaskDialogHeight));
    EXPECT_TRUE(masktest::SameBytes(std::string(reinterpret_cast<const char*>(mask.get()), expected.size()), expected,
                                    kMaskDialogWidth));
}

// Without a shoreline file the coast line cannot be drawn: the user is told
// which file and why, and the mask step still runs.
TEST_F(MaskDialogTest, AMissingShorelineFileIsSaidAndTheMaskStillLoads)
{
    // SetUp has already written the file, so it is taken away before the dialog looks for it.
    std::filesystem::remove(Dir() / "aux" / WvUIDlgMask::kCoastFile);
    WvObjectTreeItem& item = Open("own.he5");
    guitest::MessageBoxRecorder boxes;
    WvUIDlgMask dialog(&item, &m_option, &m_coast);
    // Coast line and cloud ticked, then OK.
    const int result = guitest::RunModal([&] { return dialog.exec(); }, [](QDialog* d) {
        for (const char* id : {"idc_1002", "idc_1003"})
            Find<QCheckBox>(d, id)->setChecked(true);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_coast.GetHdrCount(), 0);
    // Exactly one message: the failed coast-line step speaks once and the mask step adds none.
    ASSERT_EQ(boxes.texts().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix. The
    // two searches after it accept their text anywhere.
    EXPECT_EQ(boxes.texts()[0].rfind("Cannot draw the coast line: ", 0), 0u) << boxes.texts()[0];
    EXPECT_NE(boxes.texts()[0].find("cannot open "), std::string::npos) << boxes.texts()[0];
    EXPECT_NE(boxes.texts()[0].find(WvUIDlgMask::kCoastFile), std::string::npos) << boxes.texts()[0];
    // OK still ends in Accepted with a mask, so a failed first step neither cancels the second nor
    // keeps the dialog open.
    std::unique_ptr<unsigned char[]> mask(dialog.GetMask());
    EXPECT_TRUE(mask) << "the mask step ran after the failed one";
}

}  // namespace
