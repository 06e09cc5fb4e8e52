// The pages and row editors the parameter editor does not show, driven
// offscreen on their own: the IOP, LRIT and divide-area pages and the
// composite-time page over private folders, the SCM editor over its
// record; saved files are read back by Python's configparser.
#include "EditorFixture.h"

#include "WvSupplement/WvUIEditEntry.h"
#include "WvSupplement/WvUIEditListItem.h"
#include "WvSupplement/WvUIViewCT.h"
#include "WvSupplement/WvUIViewDP.h"
#include "WvSupplement/WvUIViewLRIT.h"

#include "WvParm/WvDataParmComposite.h"
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvDataParmSCM.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

namespace {

namespace pages = wvparmpages;

// The page as the entry object would make it, over the fixture's folders.
template <class Page>
void Open(Page& page, WvUITALVOption& option)
{
    // The option must be set before OnInitDialog, which fills the page using the folders it names.
    // Showing the page and waiting for it gives the list a real layout, on which the mouse
    // positions in DoubleClick depend.
    page.SetOption(&option);
    page.OnInitDialog();
    page.resize(640, 640);
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
}

void DoubleClick(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    // visualItemRect is in viewport coordinates, and an item view takes its mouse events there, so
    // the events go to the viewport and not to the list.
    const QPoint at = list->visualItemRect(item).center();
    guitest::SendMouse(list->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    guitest::SendMouse(list->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
    guitest::SendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
}

// Holds shown rows only: labels and values share an index, but that index is not the row number
// once a hidden row has been skipped.
struct Seen {
    QString title;
    std::vector<QString> labels;
    std::vector<QString> values;
};

// Runs what opens a row editor; the editor's shown rows (labels and
// values) are recorded, the typed texts go into its rows in order (an empty
// text leaves a row as it is), then OK or Cancel.
Seen DriveListEditor(const std::function<void()>& open, const std::vector<QString>& typed, bool ok = true)
{
    Seen seen;
    // RunModal wants a callable with a result and open has none, so a fixed 1 is returned and the
    // outcome is read from seen.
    guitest::RunModal(
        [&] {
            open();
            return 1;
        },
        [&](QDialog* editor) {
            seen.title = editor->windowTitle();
            for (int row = 0; row < WvUIEditListItem::kRows; ++row) {
                // The edit and the label of a row have ids 50 apart: row 2 has 23008 and 23058.
                auto* edit = Control<QLineEdit>(editor, 23006 + row);
                if (edit->isHidden())
                    continue;
                seen.labels.push_back(Control<QLabel>(editor, 23056 + row)->text());
                // Recorded before typing, so seen tells what the editor opened with and not what
                // was entered.
                seen.values.push_back(edit->text());
                // typed is indexed by row number, so a hidden row would still use up its entry. A
                // short list leaves the remaining rows alone.
                if (row < static_cast<int>(typed.size()) && !typed[row].isEmpty())
                    edit->setText(typed[row]);
            }
            QTest::mouseClick(editor->findChild<QPushButton*>(ok ? "IDOK" : "IDCANCEL"), Qt::LeftButton);
        });
    return seen;
}

std::vector<QString> RowTexts(QTreeWidget* list, int row)
{
    std::vector<QString> texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts.push_back(list->topLevelItem(row)->text(c));
    return texts;
}

// The empty subclass gives these tests a suite name of their own on the shared fixture.
class OutsidePages : public SupplementEditor {};

}  // namespace

TEST_F(OutsidePages, IopPageEditsItsFieldsAndBandRows)
{
    WvUIViewTable page(pages::kIOP, pages::kIOPTable);
    Open(page, m_option);
    auto* list = Control<QTreeWidget>(&page, 23025);
    ASSERT_EQ(list->topLevelItemCount(), 8);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Band 1");
    EXPECT_EQ(list->topLevelItem(7)->text(0), "Band 8");
    // The record's defaults: absorption of bands 1 to 4, zero after.
    EXPECT_FLOAT_EQ(list->topLevelItem(0)->text(1).toFloat(), 0.083f);
    EXPECT_FLOAT_EQ(list->topLevelItem(3)->text(4).toFloat(), -2.136f);
    EXPECT_FLOAT_EQ(list->topLevelItem(6)->text(2).toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(Control<QLineEdit>(&page, 23012)->text().toFloat(), 0.5f);  // bb 3
    EXPECT_FLOAT_EQ(Control<QLineEdit>(&page, 23016)->text().toFloat(), 12.0f);  // slope

    list->setFocus();
    // Row 5 is band 6, so its four values are expected below under keys ending in _6. Its defaults
    // are zero, as the recorded "0" texts confirm.
    list->setCurrentItem(list->topLevelItem(5));
    const Seen seen =
        DriveListEditor([&] { QTest::keyClick(list, Qt::Key_Return); }, {"0.0125", "-1.5", "0.25", "-3.75"});
    EXPECT_EQ(seen.title, "IOP Edit");
    EXPECT_EQ(seen.labels, (std::vector<QString>{"α(λ):", "β(λ):", "δ(λ):", "ε(λ):"}));
    EXPECT_EQ(seen.values, (std::vector<QString>{"0", "0", "0", "0"}));
    // The four fields land in different keys: 23010 in BB_COEFFS_1, 23015 in B_COEFFS_2, 23007 in
    // CDOM_400_COEFFS_2 and 23016 in CDOM_SLOPE_COEFF.
    Control<QLineEdit>(&page, 23010)->setText("0.004");
    Control<QLineEdit>(&page, 23015)->setText("0.875");
    Control<QLineEdit>(&page, 23007)->setText("-1.5");
    Control<QLineEdit>(&page, 23016)->setText("14.5");
    QTest::mouseClick(Control<QPushButton>(&page, pages::kIOP.saveId), Qt::LeftButton);
    ASSERT_EQ(Texts().back(), "Save success");
    // Besides the edits, untouched values are checked, such as CHL_ABS_ALPHA_1 and BB_COEFFS_2, so
    // that a save which shifts or drops neighbours is noticed.
    EXPECT_EQ(IniMismatches(Inter(pages::kIOP),
                            {"IOP/CHL_ABS_ALPHA_6=0.0125", "IOP/CHL_ABS_BETA_6=-1.5", "IOP/SS_ABS_ALPHA_6=0.25",
                             "IOP/SS_ABS_BETA_6=-3.75", "IOP/CHL_ABS_ALPHA_1=0.083", "IOP/BB_COEFFS_1=0.004",
                             "IOP/BB_COEFFS_2=0.02", "IOP/B_COEFFS_2=0.875", "IOP/CDOM_400_COEFFS_2=-1.5",
                             "IOP/CDOM_SLOPE_COEFF=14.5", "IOP/CDOM_412_COEFFS_1=0.2047"}),
              "");
}

TEST_F(OutsidePages, LritPageEditsImagesInPlaceAndRefusesPathNames)
{
    WvUIViewLRIT page;
    Open(page, m_option);
    auto* list = Control<QTreeWidget>(&page, 23081);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The first column is the image's number counted from 1; the other five are the fields that
    // the editor shows.
    EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"2", "4", "17", "CDOM", "19", "1"}));
    EXPECT_EQ(Control<QLineEdit>(&page, 23076)->text(), "1000");
    EXPECT_EQ(Control<QLineEdit>(&page, 23077)->text(), "1043");
    EXPECT_EQ(Control<QComboBox>(&page, 23075)->currentText(), "JPG");

    // In the order of the list's columns after the number. The ids skip 23009.
    const int ids[5] = {23006, 23007, 23008, 23010, 23011};
    // The fields typed, then OK; a name is part of the image file's name,
    // so a path keeps the editor open with the image as it was.
    auto edit = [&](const std::vector<std::vector<QString>>& attempts, bool ok) {
        // Filled once, before the first attempt types anything, so it holds the values that the
        // editor opened with.
        std::vector<QString> shown;
        QString title;
        guitest::RunModal(
            [&] {
                DoubleClick(list, 1);
                return 1;
            },
            [&](QDialog* editor) {
                title = editor->windowTitle();
                for (int id : ids)
                    shown.push_back(Control<QLineEdit>(editor, id)->text());
                // Several attempts work on one open editor. With OK, all but the last must be
                // refused, because the controls are looked up again in the same dialog.
                for (const std::vector<QString>& typed : attempts) {
                    for (int n = 0; n < 5; ++n)
                        Control<QLineEdit>(editor, ids[n])->setText(typed[n]);
                    QTest::mouseClick(editor->findChild<QPushButton*>(ok ? "IDOK" : "IDCANCEL"), Qt::LeftButton);
                }
            });
        EXPECT_EQ(title, "Edit Atmospheric Correction");
        return shown;
    };
    // "../KD" is refused and "KD" then accepted in the same editor. The returned texts are the old
    // ones; the new ones are checked in the row afterwards.
    EXPECT_EQ(edit({{"5", "16", "../KD", "-9", "7"}, {"5", "16", "KD", "-9", "7"}}, true),
              (std::vector<QString>{"4", "17", "CDOM", "19", "1"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please enter a name without a path."}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"2", "5", "16", "KD", "-9", "7"}));
    // The editor opens with the values of the accepted edit, and Cancel leaves them in place.
    EXPECT_EQ(edit({{"x", "1", "A", "1", "1"}}, false), (std::vector<QString>{"5", "16", "KD", "-9", "7"}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"2", "5", "16", "KD", "-9", "7"}));

    // A size that is no number saves nothing.
    Control<QLineEdit>(&page, 23076)->setText("8OO");
    QTest::mouseClick(Control<QPushButton>(&page, pages::kLRIT.saveId), Qt::LeftButton);
    EXPECT_EQ(Texts().back(), "Please enter a number.");
    // The list already shows KD while the file still says CDOM: accepted row edits stay in the
    // page until a Save succeeds.
    EXPECT_EQ(IniMismatches(Inter(pages::kLRIT), {"LRIT_IMAGE_DATA_1/IMAGE_NAME~CDOM"}), "");
    Control<QLineEdit>(&page, 23076)->setText("800");
    Control<QLineEdit>(&page, 23077)->setText("600");
    QTest::mouseClick(Control<QPushButton>(&page, pages::kLRIT.saveId), Qt::LeftButton);
    ASSERT_EQ(Texts().back(), "Save success");
    // Sections count from 0 and the list from 1, so the edited image 2 is LRIT_IMAGE_DATA_1. Its
    // neighbours must keep their names.
    EXPECT_EQ(IniMismatches(Inter(pages::kLRIT),
                            {"LRIT_FORMAT/RESIZE_IMAGE_SIZE_1=800", "LRIT_FORMAT/RESIZE_IMAGE_SIZE_2=600",
                             "LRIT_FORMAT/IMAGE_FILE_FORMAT~JPG", "LRIT_FORMAT/IMAGE_COUNT=3",
                             "LRIT_IMAGE_DATA_1/FILE_TYPE=5", "LRIT_IMAGE_DATA_1/DATA_TYPE=16",
                             "LRIT_IMAGE_DATA_1/IMAGE_NAME~KD", "LRIT_IMAGE_DATA_1/UTC_DELTA=-9",
                             "LRIT_IMAGE_DATA_1/SEQUENTIAL_NUMBER=7", "LRIT_IMAGE_DATA_0/IMAGE_NAME~CHL",
                             "LRIT_IMAGE_DATA_2/IMAGE_NAME~TSS"}),
              "");
}

// Corners are inclusive: an area of width w from left l ends at l + w - 1,
// and a saved list shows and saves again unchanged.
TEST_F(OutsidePages, DivideAreaPageSavesInclusiveCorners)
{
    {
        WvDataParmDP record(Inter(pages::kDP).c_str(), 1);
        // Clears the area that a new record starts with, so that North is the single one in the
        // file.
        record.DeleteParameter(0);
        // Columns 10 to 109 are 109 - 10 + 1 = 100 wide and rows 20 to 69 are 50 high, which is
        // what the page must show.
        record.AddParameter("North", 1, 10, 20, 109, 69);
        ASSERT_TRUE(record.WriteParameters());
    }
    {
        WvUIViewDP page;
        Open(page, m_option);
        auto* list = Control<QTreeWidget>(&page, 23081);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // The list numbers its areas and does not show the stored name North.
        EXPECT_EQ(RowTexts(list, 0), (std::vector<QString>{"Area #1", "10", "20", "100", "50"}));

        // Remove without a selected row says so.
        list->clearSelection();
        QTest::mouseClick(Control<QPushButton>(&page, 23082), Qt::LeftButton);
        EXPECT_EQ(Texts().back(), "No selecte item");

        const Seen added = DriveListEditor(
            [&] { QTest::mouseClick(Control<QPushButton>(&page, 23083), Qt::LeftButton); }, {"5", "6", "30", "40"});
        EXPECT_EQ(added.title, "Divide Area Add");
        EXPECT_EQ(added.labels, (std::vector<QString>{"Left:", "Top:", "Width:", "Height:"}));
        EXPECT_EQ(added.values, (std::vector<QString>{"0", "0", "0", "0"}));
        // Cancelled with other values typed. The next editor on this row changes the width alone,
        // so the saved left of 10 and top of 20 show that nothing was taken over here.
        const Seen cancelled = DriveListEditor([&] { DoubleClick(list, 0); }, {"1", "1", "1", "1"}, false);
        EXPECT_EQ(cancelled.values, (std::vector<QString>{"10", "20", "100", "50"}));
        const Seen edited = DriveListEditor([&] { DoubleClick(list, 0); }, {"", "", "200", ""});
        EXPECT_EQ(edited.title, "Divide Area Edit");
        // A third area, added just to be removed again; the two before it must keep their values.
        DriveListEditor([&] { QTest::mouseClick(Control<QPushButton>(&page, 23083), Qt::LeftButton); },
                        {"7", "7", "9", "9"});
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"Area #2", "5", "6", "30", "40"}));
        list->setCurrentItem(list->topLevelItem(2));
        QTest::mouseClick(Control<QPushButton>(&page, 23082), Qt::LeftButton);
        ASSERT_EQ(list->topLevelItemCount(), 2);

        // An area of no pixel is refused and nothing saved.
        DriveListEditor([&] { DoubleClick(list, 1); }, {"", "", "0", ""});
        QTest::mouseClick(Control<QPushButton>(&page, pages::kDP.saveId), Qt::LeftButton);
        EXPECT_EQ(Texts().back(), "An area needs a left and top from 0 and a width and height from 1.");
        // The file is as it was set up, with one area still named North, although the page now
        // lists two.
        EXPECT_EQ(IniMismatches(Inter(pages::kDP), {"AREA_COMMON/LIST_COUNT=1", "DIVIDE_AREA_0/NAME~North"}), "");
        DriveListEditor([&] { DoubleClick(list, 1); }, {"", "", "30", ""});
        QTest::mouseClick(Control<QPushButton>(&page, pages::kDP.saveId), Qt::LeftButton);
        ASSERT_EQ(Texts().back(), "Save success");
    }
    // The first area ends at 10 + 200 - 1 = 209 and 20 + 50 - 1 = 69, the second at 5 + 30 - 1 =
    // 34 and 6 + 40 - 1 = 45. Saving also replaces the name North by Area#1, written without the
    // space that the list shows.
    EXPECT_EQ(IniMismatches(Inter(pages::kDP),
                            {"AREA_COMMON/LIST_COUNT=2", "DIVIDE_AREA_0/NAME~Area#1", "DIVIDE_AREA_0/INDEX=0",
                             "DIVIDE_AREA_0/AREA_1=10", "DIVIDE_AREA_0/AREA_2=20", "DIVIDE_AREA_0/AREA_3=209",
                             "DIVIDE_AREA_0/AREA_4=69", "DIVIDE_AREA_1/NAME~Area#2", "DIVIDE_AREA_1/INDEX=1",
                             "DIVIDE_AREA_1/AREA_1=5", "DIVIDE_AREA_1/AREA_2=6", "DIVIDE_AREA_1/AREA_3=34",
                             "DIVIDE_AREA_1/AREA_4=45"}),
              "");

    // Read back, the page shows the widths and heights that were saved.
    WvUIViewDP again;
    // A new page on the same folders, so its rows come from the saved file and not from the first
    // page's state.
    Open(again, m_option);
    auto* list = Control<QTreeWidget>(&again, 23081);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(list, 0), (std::vector<QString>{"Area #1", "10", "20", "200", "50"}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<QString>{"Area #2", "5", "6", "30", "40"}));
}

TEST_F(OutsidePages, CompositeTimePageShowsItsRecordAndTakesAChosenFolder)
{
    const std::string path = m_dir.File("ct.ini");
    {
        WvDataParmCT record(path.c_str(), 1);
        record.SetSavePathname("/data/composite");
        record.SetMaxImages(24);
        record.SetBgValue(-999.0f);
        record.SetMode(2);
        ASSERT_TRUE(record.WriteParameters());
    }
    // A second record reads the file back, so the page shows stored values and not ones left in
    // memory.
    auto record = std::make_unique<WvDataParmCT>(path.c_str(), 1);
    ASSERT_TRUE(record->ReadParameters());
    WvUIViewCT page;
    // This page gets its record directly instead of through Open, and before OnInitDialog, which
    // shows its values. The page owns the record from here on.
    page.SetParameter(std::move(record));
    page.OnInitDialog();
    EXPECT_EQ(Control<QLineEdit>(&page, 23065)->text(), "/data/composite");
    EXPECT_EQ(Control<QLineEdit>(&page, 23068)->text(), "24");
    EXPECT_EQ(Control<QLineEdit>(&page, 23069)->text(), "-999");

    // An existing folder, made by the fixture's SetUp.
    const std::string chosen = m_dir / "rt";
    QString title;
    guitest::RunModal(
        [&] {
            QTest::mouseClick(Control<QPushButton>(&page, 23066), Qt::LeftButton);
            return 1;
        },
        [&](QDialog* dialog) {
            title = dialog->windowTitle();
            // The cast relies on the page opening Qt's own file dialog as the modal dialog.
            static_cast<QFileDialog*>(dialog)->selectFile(QString::fromStdString(chosen));
            dialog->accept();
        });
    EXPECT_EQ(title, "Composite Time Save Path");
    EXPECT_EQ(Control<QLineEdit>(&page, 23065)->text().toStdString(), chosen);
    // No Save is pressed: the record is written directly, so the chosen folder must already have
    // reached it. The mode 2 is checked in the file to show that the page left it alone.
    ASSERT_TRUE(page.GetParameter()->WriteParameters());
    EXPECT_EQ(IniMismatches(path, {"COMPOSITE_TIME/SAVE_PATHNAME~" + chosen, "COMPOSITE_TIME/COMPOSITE_MODE=2",
                                   "COMPOSITE_TIME/MAX_IMAGES=24", "COMPOSITE_TIME/BG_VALUE=-999"}),
              "");
}

TEST_F(OutsidePages, ScmEditorWritesTheEntryOnlyOnAValidOk)
{
    const std::string path = m_dir.File("scm.ini");
    WvDataParmSCM record(path.c_str(), 1);
    ASSERT_TRUE(record.ReadParameters());
    // The entry belongs to the record and is edited in place, so the record must outlive the
    // editors, and its WriteParameters saves what an accepted OK put there.
    WvSCM* entry = record.GetParameter(0);
    ASSERT_NE(entry, nullptr);
    const int ids[8] = {23264, 23265, 23266, 23267, 23268, 23269, 23270, 23271};
    // Each attempt types all eight fields and presses the button.
    auto edit = [&](const std::vector<std::vector<QString>>& attempts, bool ok) {
        std::vector<QString> shown;
        QString title;
        // A new editor is built for each call, so what it shows comes from the entry and not from
        // an earlier session.
        const int result = guitest::RunModal(
            [&] { return WvUIEditSCM(entry).DoModal(); },
            [&](QDialog* editor) {
                title = editor->windowTitle();
                for (int id : ids)
                    shown.push_back(Control<QLineEdit>(editor, id)->text());
                for (const std::vector<QString>& typed : attempts) {
                    for (int n = 0; n < 8; ++n)
                        Control<QLineEdit>(editor, ids[n])->setText(typed[n]);
                    QTest::mouseClick(editor->findChild<QPushButton*>(ok ? "IDOK" : "IDCANCEL"), Qt::LeftButton);
                }
            });
        EXPECT_EQ(title, "Add/Edit SCM");
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
        return shown;
    };
    EXPECT_EQ(edit({{"1", "2", "3", "4", "5", "6", "7", "8"}}, false),
              (std::vector<QString>{"0", "0", "5567", "5685", "20", "1", "1", "70"}));
    // A field that is no number keeps the editor open and the entry whole.
    EXPECT_EQ(edit({{"10", "20", "3000", "4000", "25.5", "2", "sigma", "80"},
                    {"10", "20", "3000", "4000", "25.5", "2", "0.125", "80"}},
                   true)
                  .size(),
              8u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please enter a number."}));
    ASSERT_TRUE(record.WriteParameters());
    EXPECT_EQ(IniMismatches(path, {"SCM_COMMON/LIST_COUNT=1", "SCM_LIST_0/SCM_1=10", "SCM_LIST_0/SCM_3=3000",
                                   "SCM_LIST_0/SCM_5=25.5", "SCM_LIST_0/SCM_7=0.125", "SCM_LIST_0/SCM_8=80"}),
              "");
}
