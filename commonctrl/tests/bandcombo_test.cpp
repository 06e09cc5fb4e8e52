// The band record's comparison, the band combo over real opened product
// files, and the folder browser driven as a user would.
#include "WvCommonCtrl/CFolderDialog.h"
#include "WvCommonCtrl/WvComboBoxDataset.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// IsEqual is asked in both directions, so a comparison that treats its argument differently from
// its own object shows up. The image name is matched without regard to letter case, the file name
// with regard to it, and the index exactly.
TEST(BandInfoTest, EqualityAndEmptiness)
{
    const WvParmBandInfo base("/data/ARDE_VEXA_L2A_GA_20200601030000.he5", "CHL", 18);
    struct Case {
        const char* name;
        WvParmBandInfo other;
        BOOL equal;
    };
    const Case cases[] = {
        {"same", {"/data/ARDE_VEXA_L2A_GA_20200601030000.he5", "CHL", 18}, TRUE},
        {"image name in other case", {"/data/ARDE_VEXA_L2A_GA_20200601030000.he5", "chl", 18}, TRUE},
        {"another index", {"/data/ARDE_VEXA_L2A_GA_20200601030000.he5", "CHL", 20}, FALSE},
        // Two files here: the file system tells letter case apart.
        {"file name in other case", {"/data/arde_vexa_l2a_ga_20200601030000.he5", "CHL", 18}, FALSE},
        {"another image", {"/data/ARDE_VEXA_L2A_GA_20200601030000.he5", "TSS", 18}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.IsEqual(c.other), c.equal);
        EXPECT_EQ(c.other.IsEqual(base), c.equal);
    }
    struct Empty {
        WvParmBandInfo band;
        BOOL empty;
    };
    // One missing part is enough to make a record empty: no file, no image name, or a negative
    // index. Index 0 is a valid one, so the limit lies between -1 and 0.
    const Empty empties[] = {
        {{}, TRUE}, {{"/f.he5", "", 3}, TRUE}, {{"", "CHL", 3}, TRUE}, {{"/f.he5", "CHL", -1}, TRUE}, {{"/f.he5", "CHL", 0}, FALSE}};
    for (const Empty& e : empties)
        EXPECT_EQ(e.band.IsEmpty(), e.empty) << e.band.m_strFile << "|" << e.band.m_strBand << "|" << e.band.m_nIndex;
    // Assignment onto a default record, which starts out empty, has to carry over the three fields
    // that IsEqual looks at.
    WvParmBandInfo copy;
    copy = base;
    EXPECT_TRUE(copy.IsEqual(base));
}

// Level-2A files of chlorophyll, suspended sediment and the mask, as the
// data-set library writes them.
class BandCombo : public talvtest::TempFolderTest {
protected:
    // Writes both products to the temporary folder before the test body runs. An image has 8 x 6 =
    // 48 pixels; the two measured images are floats, the mask is bytes.
    void SetUp() override
    {
        for (const char* name : kFiles) {
            std::vector<float> chl(kW * kH, 1.0f), tss(kW * kH, 2.0f);
            std::vector<unsigned char> mask(kW * kH, 0);
            // The two arrays run in parallel: ids[i] names the product whose pixels buffers[i]
            // points to. The void pointers drop the element type, so a change of order in one
            // array needs the same change in the other.
            const int ids[3] = {WvProductId::L2A_CHL, WvProductId::L2A_TSS, WvProductId::L2A_MASK};
            void* const buffers[3] = {chl.data(), tss.data(), mask.data()};
            const CTime time = talvtest::Utc(2020, 6, 1, 3, 0, 0);
            WvDataSetL2 product(WvDataSet::kModeCreate, "");
            // CloseFile runs only if CreateBlank succeeded, and its own result counts as well. The
            // file has to be closed here because Open reads it again through the header manager.
            ASSERT_TRUE(product.CreateBlank(Path(name).c_str(), kW, kH, SUBTYPE_L2A, 3, ids, buffers, time, time, time) &&
                        product.CloseFile())
                << product.GetLastError();
        }
    }

    // AddHeader takes the folder and the file name apart, and a negative result means the file was
    // not added. The ASSERT needs a function returning void, which is why nothing is handed back.
    void Open(WvUIDataHeaderManager& files)
    {
        for (const char* name : kFiles)
            ASSERT_GE(files.AddHeader(Dir().string().c_str(), name, CString()), 0) << name;
    }

    // Joins the same folder and name that Open passes on. The combo's records are compared with
    // this text, so both must be put together from the same parts.
    std::string Key(int file) const { return (Dir() / kFiles[file]).string(); }

    static constexpr int kW = 8, kH = 6;
    // The order here is the order of the rows: the first file fills rows 0 to 3, the second rows 4
    // to 7.
    static constexpr const char* kFiles[2] = {"ARDE_VEXA_L2A_GA_20200601030000.he5",
                                              "ARDE_VEXA_L2A_GA_20200602030000.he5"};
};

// A file takes four rows, its own name and then three images, so image k of file f stands at row
// 4f + 1 + k. For the second file's TSS that is 4 + 1 + 1 = 6.
TEST_F(BandCombo, ListsEachFileWithItsImagesIndented)
{
    WvUIDataHeaderManager files;
    Open(files);
    WvComboBoxDataset combo;
    // The image name is in small letters on purpose, while the catalogue's spelling begins with
    // "TSS Image". The selection must still find the row.
    WvParmBandInfo wanted(Key(1).c_str(), "tss image pixel values", WvProductId::L2A_TSS);
    ASSERT_TRUE(combo.Init(&files, &wanted));

    struct Row {
        std::string text;
        std::string file;
        std::string band;
        int index;
    };
    // Image names and product indexes as the data-set library's catalogue
    // gives them for a level-2A file.
    std::vector<Row> expected;
    for (int f = 0; f < 2; ++f) {
        // A file's own row names the file but has no image and index -1, so by the rule of IsEmpty
        // its record counts as empty although it can be selected.
        expected.push_back({kFiles[f], Key(f), "", -1});
        // The pairs must all deduce to one type for the braced list to compile. The index expected
        // in a record is the product id, not the position of the row.
        for (const auto& [name, id] : {std::pair{"CHL", WvProductId::L2A_CHL}, std::pair{"TSS", WvProductId::L2A_TSS},
                                        std::pair{"Mask", WvProductId::L2A_MASK}}) {
            const std::string image = std::string(name) + " Image Pixel Values";
            expected.push_back({"    " + image, Key(f), image, id});
        }
    }
    // Stops the test on a wrong count, since the loop below uses the row number as an index into
    // expected, which has 2 x 4 = 8 entries.
    ASSERT_EQ(combo.count(), 8);
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i).toStdString(), expected[i].text);
        // The item data is the address of a band record stored as a 64-bit integer. The test only
        // reads through it and does not delete it.
        const auto* band = reinterpret_cast<const WvParmBandInfo*>(combo.itemData(i).toLongLong());
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->m_strFile.GetString(), expected[i].file);
        EXPECT_EQ(band->m_strBand.GetString(), expected[i].band);
        EXPECT_EQ(band->m_nIndex, expected[i].index);
    }
    EXPECT_EQ(combo.currentIndex(), 6) << "the second file's TSS, matched ignoring the name's case";
    EXPECT_EQ(combo.GetSelectedBand()->m_strBand, CString("TSS Image Pixel Values"));

    // A file row can be chosen too; no match selects the first row.
    WvParmBandInfo fileRow(Key(1).c_str(), "", -1);
    // The record with an empty image name and index -1 matches the second file's own row, which is
    // 4 x 1 = 4.
    ASSERT_TRUE(combo.Init(&files, &fileRow));
    EXPECT_EQ(combo.currentIndex(), 4);
    WvParmBandInfo elsewhere("/nowhere/x.he5", "CHL", WvProductId::L2A_CHL);
    ASSERT_TRUE(combo.Init(&files, &elsewhere));
    EXPECT_EQ(combo.currentIndex(), 0);
    // A null wanted band is allowed and selects the first row, just as a band that is not found
    // does.
    ASSERT_TRUE(combo.Init(&files, nullptr));
    EXPECT_EQ(combo.count(), 8) << "refilled, not appended";
    EXPECT_EQ(combo.currentIndex(), 0);
}

// An empty list of files and no list at all are different results: the first succeeds with no
// rows, the second returns false. With no rows GetSelectedBand gives null, so a caller has to
// check it before use.
TEST(BandComboEmptyTest, NoFilesLeaveItEmptyAndNoListFails)
{
    WvUIDataHeaderManager none;
    WvComboBoxDataset combo;
    EXPECT_TRUE(combo.Init(&none, nullptr));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetSelectedBand(), nullptr);
    EXPECT_FALSE(combo.Init(nullptr, nullptr));
}

// ---- the folder browser ----

class FolderBrowser : public talvtest::TempFolderTest {
protected:
    // Two sibling folders let a test open on one and choose the other, so that the initial folder
    // cannot pass for the choice.
    void SetUp() override
    {
        std::filesystem::create_directories(Dir() / "aux" / "inner");
        std::filesystem::create_directories(Dir() / "config");
    }

    // The browser's chosen folders while it is up.
    static QString Chosen(QDialog* dialog) { return static_cast<QFileDialog*>(dialog)->selectedFiles().value(0); }
};

TEST_F(FolderBrowser, OpensOnTheInitialFolderAndReturnsTheChoice)
{
    // The path is kept in a variable because it is needed twice, to open the browser and to
    // compare with the folder it shows.
    const std::string aux = (Dir() / "aux").string();
    CFolderDialog browser("Select Aux File Path", aux.c_str());
    QString shown, title;
    // DoModal blocks in the first function while the second acts on the open dialog. The selection
    // must be read before selectFile, which replaces it.
    const int result = guitest::RunModal([&] { return browser.DoModal(); },
                                         [&](QDialog* dialog) {
                                             shown = Chosen(dialog);
                                             title = dialog->windowTitle();
                                             static_cast<QFileDialog*>(dialog)->selectFile(
                                                 QString::fromStdString((Dir() / "config").string()));
                                             dialog->accept();
                                         });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown.toStdString(), aux);
    EXPECT_EQ(title, "Select Aux File Path");
    EXPECT_EQ(std::string(browser.GetFolderPath()), (Dir() / "config").string());
    // The display name is the last part of the path alone, not the whole path.
    EXPECT_STREQ(browser.GetFolderDisplayName(), "config");
}

// An initial folder was given, yet after a cancel the path is empty, so the initial folder is not
// taken for a choice. The result is -1 here, not IDCANCEL.
TEST_F(FolderBrowser, CancelReturnsMinusOneAndKeepsNoPath)
{
    CFolderDialog browser(nullptr, (Dir() / "aux").string().c_str());
    const int result = guitest::RunModal([&] { return browser.DoModal(); }, [](QDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(result, -1);
    EXPECT_STREQ(browser.GetFolderPath(), "");
}

// With No, accept leaves the dialog up, the test then rejects it and DoModal gives -1. With Yes
// the dialog closes by itself and DoModal gives IDCANCEL.
TEST_F(FolderBrowser, AMissingTypedPathAsksFirstWhenValidating)
{
    const QString missing = QString::fromStdString((Dir() / "no-such").string());
    // No: the browser stays; Yes: it ends, with no folder chosen.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> asked;
        // The hook answers in place of a user. It refers to local variables of this round, so the
        // previous hook must be put back before they go out of scope.
        const auto previous = platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
            asked.push_back(text);
            EXPECT_EQ(type & MB_DEFBUTTON2, MB_DEFBUTTON2) << "No is the default";
            return answer;
        });
        CFolderDialog browser("t", (Dir() / "aux").string().c_str(), nullptr, BIF_RETURNONLYFSDIRS | BIF_VALIDATE);
        bool stayed = false;
        const int result = guitest::RunModal([&] { return browser.DoModal(); },
                                             [&](QDialog* dialog) {
                                                 // After the folder view has loaded and selected the
                                                 // initial folder, which would replace a typed path.
                                                 EXPECT_TRUE(QTest::qWaitFor([&] { return !Chosen(dialog).isEmpty(); }));
                                                 QTest::qWait(100);
                                                 // This is the object name Qt gives the name field of
                                                 // its own widget-based file dialog; a native dialog
                                                 // has no such child to find.
                                                 auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit");
                                                 typed->clear();
                                                 // The keys are added to whatever the field holds, so
                                                 // it must be cleared of the initial folder first.
                                                 QTest::keyClicks(typed, missing);
                                                 ASSERT_EQ(Chosen(dialog), missing);
                                                 // The direct connection runs accept, including the
                                                 // question it asks, to its end before isVisible is
                                                 // read on the next line.
                                                 QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                                                 stayed = dialog->isVisible();
                                                 // After No the dialog is still running its loop, and
                                                 // without this DoModal would not return.
                                                 if (stayed)
                                                     dialog->reject();
                                             });
        platform::SetMessageBoxHook(previous);
        // Exactly one question in both rounds: the reject that follows a No must not ask again.
        EXPECT_EQ(asked, std::vector<std::string>{"Input path does not exist. Do you continue ?"});
        EXPECT_EQ(stayed, answer == IDNO);
        EXPECT_EQ(result, answer == IDNO ? -1 : IDCANCEL);
        EXPECT_STREQ(browser.GetFolderPath(), "");
    }
}

}  // namespace
