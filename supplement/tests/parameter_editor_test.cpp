// The parameter editor opened through its entry, driven offscreen by object
// name: its tree of pages, files made with the records' defaults, values
// typed and saved then read back by Python's configparser, Reset and Close
// leaving the files byte for byte as they were, and refused entries.
#include "EditorFixture.h"

#include "WvSupplement/CTreePropertySheet.h"
#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIAnalysisParameter.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvParm/WvDataParmCHL.h"
#include "WvParm/WvDataParmVIS.h"
#include "WvUtil/WvComboBoxEx.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace pages = wvparmpages;

// The ten pages the tests can drive from their tables: each value in a layout's groups has a line
// edit under its id. The order matters to tests that hand out texts in turn over this list. AC,
// RRS, FGI, WCV, WQL, BI and MASK are left out here and are driven by the tests of the list pages.
const std::vector<const WvParmPageLayout*> kCoefficientPages = {
    &pages::kCDOM, &pages::kCHL, &pages::kKD, &pages::kRI, &pages::kTSS,
    &pages::kVIS, &pages::kLAND, &pages::kDUST, &pages::kBF, &pages::kPP};

// Seventeen layouts, one for each tree item that is not a group: eleven under L2 Processing, four
// under L3 Processing, Browsing Image and Masking. A page added to the tree belongs here too, or
// its file goes unchecked after opening.
const std::vector<const WvParmPageLayout*> kAllPages = {
    &pages::kAC,  &pages::kBF,  &pages::kCDOM, &pages::kCHL, &pages::kKD,   &pages::kRI,
    &pages::kTSS, &pages::kVIS, &pages::kRRS,  &pages::kDUST, &pages::kLAND, &pages::kFGI,
    &pages::kPP,  &pages::kWCV, &pages::kWQL,  &pages::kBI,  &pages::kMASK};

// Looks a page up by its object name, which is the layout's name. A miss is recorded with a
// non-fatal check, since gtest's ASSERT macros need a function returning void, so the caller still
// gets the null pointer back.
WvUIViewParm* Page(QDialog* sheet, const WvParmPageLayout& layout)
{
    auto* page = sheet->findChild<WvUIViewParm*>(layout.name);
    EXPECT_NE(page, nullptr) << layout.name;
    return page;
}

// Sends a real press and release to the button, so its handler runs as for a user. The page need
// not be in front: tests below save page after page without picking them in the tree.
void Click(QWidget* page, int id)
{
    QTest::mouseClick(Control<QPushButton>(page, id), Qt::LeftButton);
}

// The section of a key in the page's record.
CString SectionOf(WvUIViewParm* page, const char* key)
{
    // The first field with this key gives the section, e.g. MOREL_COEFFS_1 on the KD page gives
    // KD490. The page must hold a record, as GetRecord() is dereferenced unchecked; a page whose
    // file could not be read has none.
    for (const WvParmKeys::Field& f : page->GetRecord()->ExportFields())
        if (f.key == key)
            return f.section;
    // An unknown key fails the test but does not stop it. The empty section then makes an expected
    // entry of the form "/KEY=value".
    ADD_FAILURE() << "no key " << key;
    return {};
}

}  // namespace

// Two ways to be refused: no option object, and an option whose interactive folder is gone.
// DoModal returns 0 in both, and the message boxes tell the cases apart.
TEST_F(SupplementEditor, RefusedWithoutItsFolders)
{
    WvUIAnalysisParameter none(nullptr);
    EXPECT_EQ(none.DoModal(), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Check parameter folder."}));

    // This remove takes away a folder only while it is empty, so it has to run before an editor
    // has made files there.
    std::filesystem::remove(m_dir / "inter");
    WvUIAnalysisParameter editor(&m_option);
    EXPECT_EQ(editor.DoModal(), 0);
    // Texts() gathers over the whole test: the first entry is still the one from the null option,
    // and the missing folder adds the other two.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Check parameter folder.", "Check Interactive parameter Path",
                                                  "Check parameter folder."}));
}

// Checks the freshly opened sheet from the outside in: the tree, the page in front, captions, tree
// picks, then the controls of single pages. The files made on the way are looked at after the
// sheet has closed.
TEST_F(SupplementEditor, OpensWithItsTreeOfPagesAndMakesMissingFiles)
{
    // An ASSERT that fails inside this lambda leaves the lambda alone, so the checks after
    // RunEditor still run.
    RunEditor([&](QDialog* sheet) {
        EXPECT_EQ(sheet->windowTitle(), "Processing Parameter Setting");
        auto* tree = sheet->findChild<QTreeWidget*>("idc_8190");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->width(), 180);
        std::vector<std::string> items;
        // The iterator goes depth first, a parent before its children, so a flat list is enough to
        // hold the shape. Two leading blanks mark a child and " (expanded)" an open root item;
        // Masking has no suffix because it is not expanded.
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            std::string text = (*it)->text(0).toStdString();
            if ((*it)->parent() != nullptr)
                text = "  " + text;
            else if ((*it)->isExpanded())
                text += " (expanded)";
            items.push_back(text);
        }
        const std::vector<std::string> expected = {
            "L2 Processing (expanded)", "  Atmospheric Correction", "  Bi-Directional Correction",
            "  CDOM Analysis", "  CHL Analysis", "  Kd490 Analysis", "  RI Analysis", "  TSS Analysis",
            "  VIS Analysis", "  RRS Analysis", "  Dust Analysis", "  Land Analysis",
            "L3 Processing (expanded)", "  FGI Analysis", "  PP Analysis", "  WCV Analysis", "  WQL Analysis",
            "Sample Image (expanded)", "  Browsing Image", "Masking"};
        EXPECT_EQ(items, expected);
        EXPECT_EQ(tree->topLevelItemCount(), 4);

        // The first group shows, nothing selected.
        auto* stack = sheet->findChild<QStackedWidget*>("idc_pages");
        // Asks the stack anew at each call, because every pick in the tree below may bring another
        // page to the front.
        auto current = [&] { return stack->currentWidget(); };
        EXPECT_EQ(current()->objectName(), "WvUIViewNode");
        EXPECT_TRUE(tree->selectedItems().isEmpty());
        // The cast gives null if the dialog is of another class; the active index and the entries'
        // captions can be had only through the sheet's own type.
        auto* treeSheet = qobject_cast<CTreePropertySheet*>(sheet);
        ASSERT_NE(treeSheet, nullptr);
        const int active = treeSheet->GetActiveIndex();
        EXPECT_EQ(treeSheet->GetEntry(active).caption, CString("L2 Processing"));
        EXPECT_EQ(treeSheet->GetEntry(active).subCaption,
                  CString("Please select a child item of 'L2 Processing'."));
        // A page's caption is its tree text and its sub-caption alike.
        EXPECT_EQ(treeSheet->GetEntry(4).caption, CString("CHL Analysis"));
        // Entries are numbered like the flat list above, groups included: L2 Processing is 0,
        // Atmospheric Correction 1, Bi-Directional Correction 2, CDOM 3 and CHL 4. In the tree the
        // same page is child 3 of the first root item.
        EXPECT_EQ(treeSheet->GetEntry(4).subCaption, CString("CHL Analysis"));
        // The hidden caption control leaves a band of 24 pixels above the
        // caption bar's margin.
        EXPECT_EQ(sheet->findChild<QWidget*>("idc_caption")->mapTo(sheet, QPoint(0, 0)).y(),
                  24 + CTreePropertySheet::kTopMargin);
        // Picks: the page under the root, a group's empty page, a leaf.
        tree->setCurrentItem(tree->topLevelItem(3));
        EXPECT_EQ(current()->objectName(), "WvUIViewMASK");
        tree->setCurrentItem(tree->topLevelItem(1));
        EXPECT_EQ(current()->objectName(), "WvUIViewNode");
        tree->setCurrentItem(tree->topLevelItem(0)->child(3));
        EXPECT_EQ(current(), Page(sheet, pages::kCHL));

        // The equations show while the box is ticked; the BF box is hidden.
        WvUIViewParm* chl = Page(sheet, pages::kCHL);
        // isVisible() is true only if the parents show as well, so the picture can be tested just
        // because the CHL page was picked right before. Picking another page first would make the
        // check after the tick fail.
        auto* picture = Control<QLabel>(chl, 23291);
        EXPECT_FALSE(picture->isVisible());
        Control<QCheckBox>(chl, 23283)->click();
        EXPECT_TRUE(picture->isVisible());
        Control<QCheckBox>(chl, 23283)->click();
        EXPECT_FALSE(picture->isVisible());
        // The BF page is not in front, so isVisible() would be false whatever the box's own state.
        // isHidden() asks about the box itself.
        EXPECT_TRUE(Control<QCheckBox>(Page(sheet, pages::kBF), 23289)->isHidden());
        // The config type is fixed to the interactive folder.
        auto* type = Control<WvComboBoxEx>(chl, 23369);
        EXPECT_FALSE(type->isEnabled());
        EXPECT_EQ(type->currentText(), "Interactive");
    });
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    // Every page of the tree made its file in the interactive folder only.
    for (const WvParmPageLayout* layout : kAllPages)
        EXPECT_TRUE(talvtest::Exists(Inter(*layout))) << layout->fileKey;
    // The folder beside "inter" must exist and stay empty: a page that wrote its defaults to both
    // places would show up here.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "rt"));
}

// A file made at opening holds the record's defaults, and the page shows them.
// The sheet opens within the screen's available area (the offscreen
// screen is 800 x 600, smaller than the tallest page): Close shows, and
// the CHL page's Save and Reset scroll into view.
TEST_F(SupplementEditor, FitsTheScreenAndScrollsItsPages)
{
    RunEditor([&](QDialog* sheet) {
        // The available area leaves out what the desktop keeps for itself, and the frame geometry
        // counts the window's border and title, so the whole window is measured and not just its
        // contents.
        const QRect room = sheet->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(sheet->frameGeometry())) << sheet->width() << " x " << sheet->height();
        auto* close = sheet->findChild<QPushButton*>("IDCANCEL");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        // isVisible() says nothing about where a widget lies; a button below the screen's edge
        // would still pass it. Its rectangle in global coordinates settles that.
        EXPECT_TRUE(room.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));

        auto* tree = sheet->findChild<QTreeWidget*>("idc_8190");
        // The CHL page has to be in front before its buttons are measured, since the scroll area
        // shows the current page.
        tree->setCurrentItem(tree->topLevelItem(0)->child(3));
        WvUIViewParm* chl = Page(sheet, pages::kCHL);
        auto* scroll = sheet->findChild<QScrollArea*>("idc_page_scroll");
        ASSERT_NE(scroll, nullptr);
        for (int id : {pages::kCHL.saveId, pages::kCHL.resetId}) {
            auto* button = Control<QPushButton>(chl, id);
            scroll->ensureWidgetVisible(button);
            // The button's place is taken relative to the viewport after the scrolling, so the
            // rectangle fits inside the viewport's own only if no edge of the button is cut off.
            const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << id;
            EXPECT_TRUE(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
        }
    });
}

// Nothing is saved in this test, so the files hold what opening wrote. Two sources must agree with
// them: a fresh record's float fields and the texts the pages show.
TEST_F(SupplementEditor, MissingFilesHoldTheRecordsDefaults)
{
    // Entries of the form SECTION/KEY=value, gathered under the file key while the sheet is open
    // and compared once it has closed.
    std::map<std::string, std::vector<std::string>> expected;
    RunEditor([&](QDialog* sheet) {
        for (const WvParmPageLayout* layout : kCoefficientPages) {
            WvUIViewParm* page = Page(sheet, *layout);
            // The defaults from a record that never saw a file.
            std::unique_ptr<WvDataParm> fresh = layout->makeRecord("");
            // Float fields alone are taken from the fresh record; fields of other kinds are
            // covered here only where a page has an edit for them.
            for (const WvParmKeys::Field& f : fresh->ExportFields())
                if (f.kind == WvParmKeys::FloatKind)
                    expected[layout->fileKey].push_back(std::string(f.section.GetString()) + "/" + f.key.GetString() +
                                                     "=" + f.text.GetString());
            for (const WvParmGroup& group : layout->groups)
                for (const WvParmValue& value : group.values) {
                    // The same key may be listed a second time with the shown text, so a page
                    // showing something other than its file fails even if the file is right.
                    const QString shown = Control<QLineEdit>(page, value.id)->text();
                    expected[layout->fileKey].push_back(std::string(SectionOf(page, value.key).GetString()) + "/" +
                                                     value.key + "=" + shown.toStdString());
                }
        }
    });
    for (const WvParmPageLayout* layout : kCoefficientPages)
        EXPECT_EQ(IniMismatches(Inter(*layout), expected[layout->fileKey]), "") << layout->fileKey;
}

// Types into every coefficient edit, saves page by page, then saves three pages again with other
// image options. What is expected is collected on the way and checked against the files after
// closing.
TEST_F(SupplementEditor, SaveWritesWhatWasTyped)
{
    // A value read before stays as it was: VIS has no field for it.
    {
        // The block ends the record's life before the editor opens. What it wrote is then read by
        // the VIS page and must outlast that page's Save.
        WvDataParmVIS vis(Inter(pages::kVIS).c_str(), 1);
        ASSERT_TRUE(vis.ReadParameters());
        // 7.25 has an exact binary form, so no rounding can blur the comparison at the end.
        vis.SetAbFittingCoeff(7.25f);
        ASSERT_TRUE(vis.WriteParameters());
    }
    // Texts whose float must survive the file: tiny, huge, many digits.
    const std::vector<std::string> typed = {"0.1",         "-2.2429", "1e-7",    "605908",       "3.4028235e+38",
                                            "1.1754944e-38", " 42 ",    "0.333333343", "-123456.789", "7"};
    std::map<std::string, std::vector<std::string>> expected;
    size_t next = 0;
    RunEditor([&](QDialog* sheet) {
        for (const WvParmPageLayout* layout : kCoefficientPages) {
            WvUIViewParm* page = Page(sheet, *layout);
            for (const WvParmGroup& group : layout->groups)
                for (const WvParmValue& value : group.values) {
                    // The counter runs on over the pages, so the ten texts are spread over all
                    // fields: the tenth edit gets "7", the eleventh "0.1" again. Neighbouring
                    // fields differ, which shows up values written under each other's keys.
                    const std::string text = typed[next++ % typed.size()];
                    Control<QLineEdit>(page, value.id)->setText(QString::fromStdString(text));
                    expected[layout->fileKey].push_back(std::string(SectionOf(page, value.key).GetString()) + "/" +
                                                     value.key + "=" + text);
                }
            Click(page, layout->saveId);
            // One more message is recorded with each save, so the last one belongs to the click
            // just made.
            EXPECT_EQ(Texts().back(), "Save success") << layout->name;
        }
        // The image option: BMP saves quality 0, "JPG,BMP" is stored "JPGBMP".
        struct Image {
            const WvParmPageLayout* layout;
            // The item data to pick in the two combos; the two strings below are what the file
            // must hold for them.
            long format, quality;
            const char* storedFormat;
            const char* storedQuality;
        };
        // CHL picks quality 100 with format 1 and must store BMP and 0; the other two keep their
        // quality, 25 and 50, as picked.
        for (const Image& im : {Image{&pages::kCHL, 1, 100, "BMP", "0"}, Image{&pages::kDUST, 2, 25, "JPGBMP", "25"},
                                Image{&pages::kKD, 0, 50, "JPG", "50"}}) {
            WvUIViewParm* page = Page(sheet, *im.layout);
            Control<WvComboBoxEx>(page, im.layout->qualityId)->SelecteItem(static_cast<unsigned long>(im.quality));
            Control<WvComboBoxEx>(page, im.layout->formatId)->SelecteItem(static_cast<unsigned long>(im.format));
            // The second save of a page writes its coefficients again, so the entries collected
            // for it above must still hold along with the two added below.
            Click(page, im.layout->saveId);
            expected[im.layout->fileKey].push_back(std::string("COLOR_INFO/IMAGE_FILE_FORMAT~") + im.storedFormat);
            expected[im.layout->fileKey].push_back(std::string("COLOR_INFO/IMAGE_JPG_QUALITY~") + im.storedQuality);
        }
    });
    // The value put in before opening: a Save that wrote only the fields with an edit would lose
    // it.
    expected[pages::kVIS.fileKey].push_back("VIS/A_B_FIT_COEFFS=7.25");
    // Controls land on the keys the pages are drawn with.
    struct Bound {
        const WvParmPageLayout* layout;
        int id;
        const char* key;
    };
    // The loops above take both id and key from the layout, so two ids swapped there would go
    // unnoticed: text and expectation would move together. These pairs are fixed by hand, e.g.
    // edit 23021 must carry OC4_COEFFS_5.
    for (const Bound& b : {Bound{&pages::kCHL, 23021, "OC4_COEFFS_5"}, Bound{&pages::kCHL, 23020, "OC2_COEFFS_5"},
                           Bound{&pages::kKD, 23280, "LEE_COEFFS_4"}, Bound{&pages::kLAND, 23309, "EVI_L"},
                           Bound{&pages::kBF, 23285, "CHL_CONC"}, Bound{&pages::kTSS, 23039, "YOC_COEFFS_3"}}) {
        bool found = false;
        for (const WvParmGroup& g : b.layout->groups)
            for (const WvParmValue& v : g.values)
                found = found || (v.id == b.id && std::string(v.key) == b.key);
        EXPECT_TRUE(found) << b.layout->name << " " << b.id;
    }
    for (const WvParmPageLayout* layout : kCoefficientPages)
        EXPECT_EQ(IniMismatches(Inter(*layout), expected[layout->fileKey]), "") << layout->fileKey;
}

// Follows one edit of the KD page through a refused reset, an accepted one, a save and a close,
// comparing the file's bytes at the steps that must not write.
TEST_F(SupplementEditor, ResetAndCloseLeaveTheFilesAsTheyWere)
{
    const WvParmPageLayout& layout = pages::kKD;
    std::string before;
    RunEditor([&](QDialog* sheet) {
        // Read inside the lambda because the file is made when the editor opens. Later the
        // variable takes the saved text, which is what Close must leave.
        before = talvtest::ReadText(Inter(layout));
        WvUIViewParm* page = Page(sheet, layout);
        auto* edit = Control<QLineEdit>(page, 23273);
        const QString read = edit->text();

        // No keeps the edit; Yes shows the record as read; the file stays.
        std::vector<std::string> asked;
        // Stands in for the fixture's recorder, which answers Yes, so that the question can be
        // answered No once. It refers to the local list above and must be taken out before that
        // list goes.
        auto previous = platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
            asked.push_back(text);
            // The mask cuts the icon and default-button flags off the type, leaving the button set
            // to compare.
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        });
        edit->setText("9.5");
        Click(page, layout.resetId);
        EXPECT_EQ(edit->text(), "9.5");
        platform::SetMessageBoxHook(previous);
        EXPECT_EQ(asked, (std::vector<std::string>{"Do you want to reset parameters ?"}));
        Click(page, layout.resetId);  // the recorder answers Yes
        EXPECT_EQ(edit->text(), read);
        EXPECT_EQ(talvtest::ReadText(Inter(layout)), before);

        // After a save, Reset comes back to the saved value.
        edit->setText("0.25");
        Click(page, layout.saveId);
        // Taken before the next edit, so it is the file as the save left it.
        const std::string saved = talvtest::ReadText(Inter(layout));
        edit->setText("8");
        Click(page, layout.resetId);
        // Compared as a number, which is exact for 0.25.
        EXPECT_EQ(edit->text().toFloat(), 0.25f);
        before = saved;

        // Unsaved edits on every coefficient page, then Close.
        for (const WvParmPageLayout* l : kCoefficientPages)
            for (const WvParmGroup& g : l->groups)
                for (const WvParmValue& v : g.values)
                    Control<QLineEdit>(Page(sheet, *l), v.id)->setText("1234");
    });
    // The edits to "1234" were not saved; had closing written them, the bytes would differ from
    // the saved text.
    EXPECT_EQ(talvtest::ReadText(Inter(layout)), before);
    EXPECT_EQ(IniMismatches(Inter(layout), {"KD490/MOREL_COEFFS_1=0.25"}), "");
}

// A saved value reads back as typed, as the record holds the number, not
// with the digits "%f" gives its float ("4142.299805" for 4142.3).
TEST_F(SupplementEditor, ValuesReadBackAsTheRecordHoldsThem)
{
    RunEditor([&](QDialog* sheet) {
        for (const WvParmPageLayout* layout : kCoefficientPages) {
            WvUIViewParm* page = Page(sheet, *layout);
            // Remembers each edit with its text, so that after the reset the comparison is text
            // against text and not merely number against number.
            std::vector<std::pair<QLineEdit*, QString>> typed;
            const QString texts[] = {"4142.3", "0.2", "-2.2429", "1e-07", "605908"};
            for (const WvParmGroup& group : layout->groups)
                for (const WvParmValue& value : group.values) {
                    auto* edit = Control<QLineEdit>(page, value.id);
                    // Integer fields are looked up in the record and get "7", as a fraction would
                    // not suit them.
                    bool whole = false;
                    for (const WvParmKeys::Field& f : page->GetRecord()->ExportFields())
                        whole = whole || (f.key == value.key && f.kind == WvParmKeys::IntKind);
                    // The index is the number of edits filled so far on this page, so the texts
                    // start over on each page and the sixth edit gets "4142.3" again. They are in
                    // the form expected back, hence "1e-07" and not "1e-7".
                    typed.emplace_back(edit, whole ? QString("7") : texts[typed.size() % std::size(texts)]);
                    edit->setText(typed.back().second);
                }
            Click(page, layout->saveId);
            ASSERT_EQ(Texts().back(), "Save success") << layout->name;
            // "8" is none of the typed texts, so an edit the reset passed over cannot match by
            // chance.
            for (auto& [edit, text] : typed)
                edit->setText("8");
            Click(page, layout->resetId);  // the recorder answers Yes
            for (const auto& [edit, text] : typed)
                EXPECT_EQ(edit->text(), text) << layout->name << " " << edit->objectName().toStdString();
        }
    });
}

TEST_F(SupplementEditor, NonNumberIsRefusedAndNothingIsWritten)
{
    RunEditor([&](QDialog* sheet) {
        WvUIViewParm* page = Page(sheet, pages::kRI);
        const std::string before = talvtest::ReadText(Inter(pages::kRI));
        auto* edit = Control<QLineEdit>(page, 23305);
        Control<QLineEdit>(page, 23301)->setText("5");  // a good edit is not saved either
        // Besides plain words and blanks: a decimal comma, a number with a tail, the names many
        // parsers accept as numbers, and a value too large for a double.
        for (const char* bad : {"abc", "", "  ", "1,5", "1.5x", "inf", "nan", "1e999"}) {
            edit->setText(bad);
            Click(page, pages::kRI.saveId);
            EXPECT_EQ(Texts().back(), "Please enter a number.") << bad;
            // Equal bytes show that the save was dropped as a whole, the good "5" in the other
            // edit included.
            EXPECT_EQ(talvtest::ReadText(Inter(pages::kRI)), before) << bad;
        }
    });
}

TEST_F(SupplementEditor, UnreadableFileLeavesItsPageWithoutRecord)
{
    // A folder where the file should be: neither readable nor creatable, and
    // no missing file whose defaults could be shown.
    for (const WvParmPageLayout* layout : {&pages::kCHL, &pages::kBF})
        std::filesystem::create_directories(Inter(*layout));
    // Two pages fail to load while the sheet still opens. Saving on them must be refused with a
    // message instead of reaching for a record that is not there.
    RunEditor([&](QDialog* sheet) {
        for (const WvParmPageLayout* layout : {&pages::kBF, &pages::kCHL}) {
            WvUIViewParm* page = Page(sheet, *layout);
            EXPECT_EQ(page->GetRecord(), nullptr);
            Click(page, layout->saveId);
            EXPECT_EQ(Texts().back(), "There is no selected parameter");
        }
        EXPECT_EQ(Control<QLineEdit>(Page(sheet, pages::kBF), 23285)->text(), "");
        // The other pages work.
        EXPECT_NE(Page(sheet, pages::kKD)->GetRecord(), nullptr);
    });
    // BF comes before CHL because the messages follow the tree's order. BF is reported with two
    // texts and CHL with one; the last two come from the Save clicks.
    const std::vector<std::string> expected = {"Can't read parameter file. (file=" + Inter(pages::kBF) + ")",
                                               "Can't load selected parameter file.",
                                               "Can't read parameter file. (file=" + Inter(pages::kCHL) + ")",
                                               "There is no selected parameter", "There is no selected parameter"};
    // Comparing the full list also shows that no other page reported a problem.
    EXPECT_EQ(Texts(), expected);
}
