// The main window: opening files into the tree, grid windows, saving from
// the commands, closing with unsaved values, the popup's enabled commands,
// library errors and the workbench's command line.
#include "EditorFixture.h"
#include "TalvTest/CommandTableCheck.h"

#include "WvDlgScatter.h"

#include "DamagedProducts.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvHdfEos/WvHdfBase.h"

#include <hdf5.h>

#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// Direct children only, in the order the tree shows them, so a comparison with a list checks the
// order as well as the names.
std::vector<std::string> TreeTexts(const QTreeWidgetItem* item)
{
    std::vector<std::string> texts;
    for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
    return texts;
}

}  // namespace

// One session from opening to saving, where later steps rest on earlier ones: the 7.5 set in the
// grid is what h5dump must later find in the file.
TEST_F(EditorFixture, OpensWalksEditsAndSavesThroughTheCommands)
{
    const std::string path = Make("scene.he5");
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "scene.he5");
    EXPECT_EQ(TreeTexts(root), (std::vector<std::string>{"Image Data", "Single", "FILE_ATTRIBUTES"}));
    EXPECT_EQ(TreeTexts(root->child(0)), (std::vector<std::string>{"CHL", "Mask", "Cube"}));

    // A double click opens the item; a second open activates the same window.
    QTreeWidgetItem* chlItem = root->child(0)->child(0);
    // The signal is emitted directly, so no mouse position or visible row is needed. The window is
    // then looked up by the model item behind the tree item.
    emit tree->itemDoubleClicked(chlItem, 0);
    CWvDataGenView* view = tree->FindItemFrame(WvMainTreeCtrl::ItemOf(chlItem));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tree->OpenItemView(chlItem), view);
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(chlItem->font(0).bold());
    // CHL holds 1 to 6 in 2 rows of 3, so model index (0, 1) is the second value of the file.
    // Columns are numbered from 0: the last header reads "2".
    EXPECT_EQ(view->Grid()->Model()->rowCount(), 2);
    EXPECT_EQ(view->Grid()->Model()->columnCount(), 3);
    EXPECT_EQ(view->Grid()->Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
    EXPECT_EQ(view->Grid()->columnWidth(0), 50);
    EXPECT_EQ(view->Grid()->rowHeight(0), 25);
    // The 3-D field and a field with a zero side open nothing; a one-value
    // field shows one wide column.
    EXPECT_EQ(tree->OpenItemView(root->child(0)->child(2)), nullptr);
    EXPECT_EQ(tree->OpenItemView(root->child(1)->child(1)), nullptr);
    CWvDataGenView* one = tree->OpenItemView(root->child(1)->child(0));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Grid()->columnWidth(0), 150);
    EXPECT_EQ(one->Grid()->Model()->data(one->Grid()->Model()->index(0, 0), Qt::DisplayRole).toString(), "42");
    // Closing destroys the view later, from the event loop. The QPointer turns null at that
    // moment, so the wait can see it without touching a deleted object.
    QPointer<CWvDataGenView> oneAlive(one);
    one->parentWidget()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return oneAlive.isNull(); }, 2000));
    EXPECT_FALSE(root->child(1)->child(0)->font(0).bold());

    WvItemGridModel* model = view->Grid()->Model();
    // The refused text comes before the valid one, while the document is still unmodified; after a
    // real edit the check on IsModified could not tell the two apart.
    EXPECT_FALSE(model->setData(model->index(0, 1), "seven", Qt::EditRole));
    EXPECT_FALSE(view->GetDocument()->IsModified());
    ASSERT_TRUE(model->setData(model->index(0, 1), "7.5", Qt::EditRole));
    // The window of "One" is closed by now, so the last one in the list is that of CHL. The star
    // marks unsaved values and goes away with the save below.
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().last()->windowTitle(), "CHL - scene.he5 *");

    QAction* save = m_frame->Commands()->Action("ID_FILE_SAVE_DATA");
    EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
    // Whether Save is enabled is worked out in Refresh, so it must run after the edit and before
    // the command is looked at or triggered.
    m_frame->Commands()->Refresh();
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    // Row 0, column 1 is place 0 * 3 + 1 = 1 in the file's order; the five other values must come
    // back as they were.
    EXPECT_EQ(Dump<float>(path, "CHL"), (std::vector<float>{1, 7.5f, 3, 4, 5, 6}));
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().last()->windowTitle(), "CHL - scene.he5");

    // Save All saves every window's item.
    CWvDataGenView* mask = tree->OpenItemView(root->child(0)->child(1));
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(mask->Grid()->Model()->setData(mask->Grid()->Model()->index(1, 2), "9", Qt::EditRole));
    // CHL was saved above and is unmodified, yet it counts: the result is 2 for the two open
    // windows, with one of them changed. The 9 at row 1, column 2 lands at 1 * 3 + 2 = 5, the last
    // value.
    EXPECT_EQ(tree->SaveAll(), 2);
    EXPECT_EQ(Dump<uint8_t>(path, "Mask"), (std::vector<uint8_t>{0, 1, 2, 250, 254, 9}));
}

// CloseFile returns 0 when the user cancels and 1 when the file is closed. The two edits differ,
// -1 and then 5, so the dump tells which of them reached the file.
TEST_F(EditorFixture, ClosingAFileWithUnsavedValuesAsksFirst)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    // Tells below whether the window is still there: it must outlive the cancelled close and be
    // gone after the confirmed one.
    QPointer<CWvDataGenView> alive(view);
    QTreeWidgetItem* root = m_frame->Tree()->topLevelItem(0);
    ASSERT_TRUE(view->Grid()->Model()->setData(view->Grid()->Model()->index(0, 0), "-1", Qt::EditRole));
    {
        // Cancel keeps the window and the file.
        guitest::MessageBoxRecorder boxes;
        // The plain recorder is given no answer, and the question put to it here ends as Cancel;
        // Answer names the button to press.
        EXPECT_EQ(m_frame->Tree()->CloseFile(root), 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "Save changes to CHL - scene.he5 *?");
        EXPECT_EQ(m_frame->Tree()->FileCount(), 1);
        EXPECT_TRUE(alive);
    }
    {
        // Yes saves, then closes.
        Answer yes(IDYES);
        EXPECT_EQ(m_frame->Tree()->CloseFile(root), 1);
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    // The file has left the tree, so root is not used from here on; the next part opens the path
    // afresh.
    EXPECT_EQ(m_frame->Tree()->FileCount(), 0);
    EXPECT_EQ(m_frame->Tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    EXPECT_EQ(Dump<float>(path, "CHL"), (std::vector<float>{-1, 2, 3, 4, 5, 6}));

    // No closes without saving; an unmodified window closes without a question.
    view = OpenField(path, 0);
    ASSERT_NE(view, nullptr);
    // A second window, on Mask and without an edit. With it open, the single question expected
    // below shows that unmodified windows are closed silently.
    ASSERT_TRUE(OpenField(path, 1));
    ASSERT_TRUE(view->Grid()->Model()->setData(view->Grid()->Model()->index(0, 0), "5", Qt::EditRole));
    Answer no(IDNO);
    EXPECT_EQ(m_frame->Tree()->CloseAllFiles(), 1);
    EXPECT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(m_frame->Tree()->FileCount(), 0);
    // Still the -1 saved before: the 5 was dropped with the window.
    EXPECT_EQ(Dump<float>(path, "CHL"), (std::vector<float>{-1, 2, 3, 4, 5, 6}));
}

// The enabled commands are read for one item of each sort: a file, a group, a field that opens as
// a grid, and the 3-D field, which does not. After that one command is run on a field and one on a
// file.
TEST_F(EditorFixture, PopupCommandsFollowTheCurrentItem)
{
    const std::string path = Make("scene.he5");
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    // The same file twice: two roots, each with its own model.
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // With one model shared by both roots, closing the first would take the second's items with
    // it.
    EXPECT_NE(WvMainTreeCtrl::ItemOf(tree->topLevelItem(0))->GetOwner(),
              WvMainTreeCtrl::ItemOf(tree->topLevelItem(1))->GetOwner());

    QTreeWidgetItem* root = tree->topLevelItem(0);
    // The order here is the order of the flags in each case below. For CHL the flags are six times
    // true, then false for ID_CLOSE_HDF, which needs a file's root, and true for ID_CLOSE_ALL_HDF,
    // which is enabled in all four cases.
    const char* ids[] = {"ID_IMPORT_TEXT", "ID_IMPORT_BINARY", "ID_EXPORT_TEXT", "ID_EXPORT_BINARY",
                         "ID_SET_FILLVALUE", "ID_PROPERTIES", "ID_CLOSE_HDF", "ID_CLOSE_ALL_HDF"};
    const struct {
        QTreeWidgetItem* item;
        std::vector<bool> enabled;
    } cases[] = {
        {root, {false, false, false, false, false, false, true, true}},
        {root->child(0), {false, false, false, false, false, false, false, true}},
        {root->child(0)->child(0), {true, true, true, true, true, true, false, true}},
        {root->child(0)->child(2), {false, false, false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        tree->SetCurrentItem(c.item);
        m_frame->Commands()->Refresh();
        // Collected into one vector, so a failure prints the whole row of flags beside the item's
        // name.
        std::vector<bool> enabled;
        for (const char* id : ids) enabled.push_back(m_frame->Commands()->Action(id)->isEnabled());
        EXPECT_EQ(enabled, c.enabled) << c.item->text(0).toStdString();
    }

    // Export through the popup: the chosen path goes to the item's window.
    tree->SetPathChooser([&](WvMainTreeCtrl::PathKind) { return QString::fromStdString(Path("popup.txt")); });
    // Making Mask current is what directs the export to it. No window of it has been opened in
    // this test.
    tree->SetCurrentItem(root->child(0)->child(1));
    m_frame->Commands()->Refresh();
    m_frame->Commands()->Action("ID_EXPORT_TEXT")->trigger();
    // One line for each row, with commas between the columns: the 2 x 3 mask gives two lines of
    // three numbers.
    EXPECT_EQ(talvtest::ReadText(Path("popup.txt")), "0,1,2\n250,254,255\n");

    tree->SetCurrentItem(root);
    m_frame->Commands()->Refresh();
    m_frame->Commands()->Action("ID_CLOSE_HDF")->trigger();
    // One root of two is left: closing goes by the root that is current and not by the path, which
    // both share.
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// An error has to arrive in two places with the same words, in the status bar and in one message
// box. A failed open also leaves no empty root behind in the tree.
TEST_F(EditorFixture, LibraryErrorsReachTheStatusAndAMessageBox)
{
    guitest::MessageBoxRecorder boxes;
    talvtest::WriteText(Path("bad.he5"), "not a product file");
    EXPECT_EQ(m_frame->OpenDataFile(Path("bad.he5").c_str()), 0);
    EXPECT_EQ(m_frame->Tree()->topLevelItemCount(), 0);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(m_frame->StatusText().toStdString(), boxes.texts()[0]);
    // Only the file's name is looked for here; the exact sentences are compared in
    // AFileThatDoesNotOpenIsToldWithTheReason.
    EXPECT_NE(boxes.texts()[0].find("bad.he5"), std::string::npos);
    // An error text is shown as it is, never taken as a format.
    m_frame->OnHdfEosError("100%s %n done");
    EXPECT_EQ(m_frame->StatusText().toStdString(), "100%s %n done");
}

// Each case runs a whole command line on the same frame and closes everything at its end, so the
// counts of files and windows start from zero each time.
TEST_F(EditorFixture, TheCommandLineOpensAFileAndOneOfItsGrids)
{
    const std::string path = Make("scene.he5");
    // After -autorun the file and the grid number are both written with a leading dash. A path
    // without a dash is opened on its own, as the later cases show.
    const std::string arg = "-" + path;
    // Grids are counted from 0, so "-1" opens Mask, the second field. A line that is not
    // understood opens nothing at all, even when its first part is valid: with "-0" followed by
    // "-x" the file stays closed.
    const struct {
        std::vector<std::string> args;
        int files;
        int windows;
        const char* title;
        bool told;  // "... is not understood." in one box
    } cases[] = {
        {{"WvDataGen", "-autorun", arg}, 1, 0, "", false},
        {{"WvDataGen", "-AutoRun", arg, "-1"}, 1, 1, "Mask - scene.he5", false},
        {{"WvDataGen", "-autorun", arg, "-9"}, 1, 0, "", false},  // no such grid: the file only
        {{"WvDataGen", "-autorun", "-" + Path("none.he5"), "-0"}, 0, 0, "", false},
        {{"WvDataGen", path}, 1, 0, "", false},
        {{"WvDataGen", path, path}, 2, 0, "", false},
        {{"WvDataGen"}, 0, 0, "", false},
        {{"WvDataGen", "-open", arg}, 0, 0, "", true},
        {{"WvDataGen", "-autorun", arg, "-x"}, 0, 0, "", true},
        {{"WvDataGen", "-autorun", arg, "-0", "-x"}, 0, 0, "", true},
        {{"WvDataGen", path, "-autorun"}, 0, 0, "", true},
    };
    for (const auto& c : cases) {
        guitest::MessageBoxRecorder boxes;
        m_frame->ProcessCommandLine(c.args);
        EXPECT_EQ(m_frame->Tree()->FileCount(), c.files) << c.args.size();
        EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), c.windows);
        // last() must not be called on an empty list, so the title is compared only where a window
        // is expected.
        if (c.windows) {
            EXPECT_EQ(m_frame->MdiArea()->subWindowList().last()->windowTitle().toStdString(), c.title);
        }
        // A box alone is not enough: the missing none.he5 is a well-formed command line whose file
        // cannot be opened, and it expects told to be false. The size is tested first because
        // texts()[0] needs an entry.
        const bool told = boxes.texts().size() == 1 && boxes.texts()[0].find("is not understood.") != std::string::npos;
        EXPECT_EQ(told, c.told) << (boxes.texts().empty() ? "" : boxes.texts()[0]);
        if (c.told) {
            // The box also shows how the program is to be called.
            EXPECT_NE(boxes.texts()[0].find("WvDataGen FILE.he5"), std::string::npos);
        }
        // Without this the next case would count the files and windows of this one.
        m_frame->Tree()->CloseAllFiles();
    }
    EXPECT_NE(talvtest::LogText().find("WvDataGen("), std::string::npos);
}

// The product check stands before every read in the editor's process: a
// damaged file is refused with the check's reason, the tree stays empty
// and no HDF5 file is left open here.
TEST_F(EditorFixture, DamagedFilesAreRefusedWithTheCheckersReason)
{
    const std::vector<damaged::Product> files = damaged::Make(Dir(), MAKE_SYNTHETIC_L1B);
    // An empty list would let the loop pass without a single check, and files[0] is used after it.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        // The checker is asked directly for its reason, and the editor must show that text
        // unchanged. The wording is thus compared in full without being repeated here.
        const std::string reason = WvDataSetUtil::CheckProductFile(file.path.c_str()).str();
        ASSERT_NE(reason.find(" is damaged: "), std::string::npos) << file.what;
        guitest::MessageBoxRecorder boxes;
        // The same file is opened in both ways the command line offers, as a plain path and
        // through -autorun with a grid number. The recorder stands outside this loop and so
        // gathers one box from each, two in all.
        for (const auto& args : {std::vector<std::string>{"WvDataGen", file.path},
                                 std::vector<std::string>{"WvDataGen", "-autorun", "-" + file.path, "-0"}}) {
            m_frame->ProcessCommandLine(args);
            EXPECT_EQ(m_frame->Tree()->FileCount(), 0) << file.what;
        }
        ASSERT_EQ(boxes.texts().size(), 2u) << file.what;
        EXPECT_EQ(boxes.texts()[0], reason);
        EXPECT_EQ(boxes.texts()[1], reason);
        // HDF5 counts the file handles this process has open. One left behind by a refused file
        // would show here, and it would be counted against the files that follow too.
        EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE), 0) << file.what;
    }
    // Opened as the scatter diagram's band source: the same refusal.
    guitest::MessageBoxRecorder boxes;
    // The scatter diagram opens its files by its own way in, not through OpenDataFile, so the
    // refusal is tried there as well.
    m_frame->Scatter()->SetFile(0, QString::fromStdString(files[0].path));
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find(" is damaged: "), std::string::npos);
}

// A file HDF5 does not open is named with the reason, a sentence a user
// reads: never HDF5's own text. What is no regular file is refused before
// anything could wait on it (a pipe would wait for a writer).
TEST_F(EditorFixture, AFileThatDoesNotOpenIsToldWithTheReason)
{
    const std::string path = Make("scene.he5");
    const std::string cut = Path("cut.he5");
    const std::string bytes = talvtest::ReadText(path);
    // Half of a valid product: its beginning is still that of an HDF5 file, unlike text.he5, so it
    // has to be told apart by its length. The full size in the expected message can come only from
    // what the cut file still records about itself.
    talvtest::WriteText(cut, bytes.substr(0, bytes.size() / 2));
    talvtest::WriteText(Path("text.he5"), "not a product file");
    // Nobody writes to this pipe, so a plain open for reading would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(Path("pipe.he5").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.he5"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("text.he5"), "it is not an HDF5 file"},
        {Path("none.he5"), "No such file or directory"},
        {cut, "the HDF5 file is cut short: " + std::to_string(bytes.size() / 2) + " of its " +
                  std::to_string(bytes.size()) + " bytes"},
        {Path("pipe.he5"), "it is not a regular file"},
        {Path("folder.he5"), "it is a folder"},
    };
    for (const auto& c : cases) {
        guitest::MessageBoxRecorder boxes;
        EXPECT_EQ(m_frame->OpenDataFile(c.path.c_str()), 0);
        ASSERT_EQ(boxes.texts().size(), 1u) << c.path;
        // The whole text is compared, so anything added after the reason fails the test.
        EXPECT_EQ(boxes.texts()[0], "Cannot open the HDF-EOS5 file " + c.path + ": " + c.reason);
        EXPECT_EQ(m_frame->Tree()->FileCount(), 0);
    }
}

// However the frame closes its windows, each modified item asks once:
// here two windows of one item, File > Exit.
TEST_F(EditorFixture, ExitAsksOnceForAnItemModifiedInTwoWindows)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* first = OpenField(path, 0);
    ASSERT_NE(first, nullptr);
    m_frame->Commands()->Refresh();
    // The second window shows the same item and shares its document, so the edit made through the
    // first window belongs to both.
    m_frame->Commands()->Action("ID_WINDOW_NEW")->trigger();
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 2);
    ASSERT_TRUE(first->Grid()->Model()->setData(first->Grid()->Model()->index(0, 1), "7.5", Qt::EditRole));
    QAction* exit = m_frame->Commands()->Action("ID_APP_EXIT");
    {
        // Cancel: the program stays, with the edit in the window left.
        Answer cancel(IDCANCEL);
        exit->trigger();
        // Closed windows are deleted by a posted event, and no event loop runs between these
        // lines. Sending those events by hand makes the window count below the final one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(cancel.texts.size(), 1u);
        EXPECT_EQ(cancel.texts[0], "Save changes to CHL - scene.he5 *?");
        EXPECT_TRUE(m_frame->isVisible());
        // Of the two windows one closes without a question, as the other still holds the values.
        // The last one asks, and Cancel keeps it open.
        ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
        // The remaining view is taken from the list, since either of the two may have closed and
        // first may point to a deleted view.
        auto* left = qobject_cast<CWvDataGenView*>(m_frame->MdiArea()->subWindowList().first()->widget());
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->Grid()->Model()->data(left->Grid()->Model()->index(0, 1), Qt::DisplayRole).toString(),
                  "7.5");
    }
    m_frame->Commands()->Refresh();
    // Back to two windows, so that Yes meets the same situation as Cancel did.
    m_frame->Commands()->Action("ID_WINDOW_NEW")->trigger();
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 2);
    {
        // Yes: saved once, then the program closes.
        Answer yes(IDYES);
        exit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Two windows but one question: the second close finds nothing left to ask about.
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(Dump<float>(path, "CHL"), (std::vector<float>{1, 7.5f, 3, 4, 5, 6}));
}

// A plain TEST: the model is chosen by a static function from the kind number alone, so neither a
// window nor a file is needed.
TEST(DataGenKinds, EveryKindGetsItsModel)
{
    // Seven kinds get a model of their own. The others tried here, -1 among them, get the general
    // model and not a null pointer, which matters as the result is used at once.
    const struct { int kind; int modelKind; } cases[] = {
        {0, WvHdfBase::kL1B},      {3, WvHdfBase::kL2A},      {4, WvHdfBase::kL2B},      {5, WvHdfBase::kL2C},
        {7, WvHdfBase::kL2P},      {9, WvHdfBase::kL2AUX},    {13, WvHdfBase::kGeneral}, {15, WvHdfBase::kHdf4},
        {1, WvHdfBase::kGeneral},  {2, WvHdfBase::kGeneral},  {6, WvHdfBase::kGeneral},  {8, WvHdfBase::kGeneral},
        {14, WvHdfBase::kGeneral}, {16, WvHdfBase::kGeneral}, {-1, WvHdfBase::kGeneral}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::CreateHdfObject(c.kind)->GetKind(), c.modelKind) << c.kind;
}

// Both commands work on the item that is current in the tree, so each part sets the item and
// refreshes the commands first. Mask is filled through the dialog and saved; after it the
// properties of CHL are read.
TEST_F(EditorFixture, FillValueAndPropertiesDialogsWorkOnThePopupItem)
{
    const std::string path = Make("scene.he5");
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    QTreeWidgetItem* mask = tree->topLevelItem(0)->child(0)->child(1);
    tree->SetCurrentItem(mask);
    m_frame->Commands()->Refresh();

    guitest::MessageBoxRecorder boxes;
    // The first callback opens the dialog and is held there until it closes; the second one acts
    // as the user while it is open.
    guitest::RunModal([&] {
        m_frame->Commands()->Action("ID_SET_FILLVALUE")->trigger();
        return 0;
    },
                      [](QDialog* dialog) {
                          auto* edit = dialog->findChild<QLineEdit*>("IDC_EDIT_FILLVALUE");
                          EXPECT_EQ(edit->text(), "0");
                          // An empty value must be refused with the dialog left open, so that the
                          // user can correct it. The same dialog then takes the 7.
                          edit->clear();
                          dialog->findChild<QAbstractButton*>("IDOK")->click();
                          EXPECT_TRUE(dialog->isVisible());
                          edit->setText("7");
                          dialog->findChild<QAbstractButton*>("IDOK")->click();
                      });
    // From the empty attempt only; accepting the 7 shows no box.
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Fill value is empty.");
    // Nothing here has opened Mask, so the window found now was opened by the command itself. The
    // fill is an unsaved change of its document and reaches the file with SaveItem.
    CWvDataGenView* view = tree->FindItemFrame(WvMainTreeCtrl::ItemOf(mask));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    ASSERT_TRUE(view->SaveItem());
    // All six values of the 2 x 3 field are 7; the old contents are not merged in.
    EXPECT_EQ(Dump<uint8_t>(path, "Mask"), std::vector<uint8_t>(6, 7));

    tree->SetCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    m_frame->Commands()->Refresh();
    guitest::RunModal([&] {
        m_frame->Commands()->Action("ID_PROPERTIES")->trigger();
        return 0;
    },
                      [](QDialog* dialog) {
                          auto* list = dialog->findChild<QTreeWidget*>("idc_1005");
                          ASSERT_NE(list, nullptr);
                          EXPECT_EQ(list->headerItem()->text(0), "Property");
                          EXPECT_EQ(list->columnWidth(1), 250);
                          // The count is checked before the third row is read, as topLevelItem()
                          // gives null for a row that does not exist.
                          ASSERT_EQ(list->topLevelItemCount(), 4);
                          EXPECT_EQ(list->topLevelItem(2)->text(0), "Unit");
                          EXPECT_EQ(list->topLevelItem(2)->text(1), "mg/m3");
                          dialog->findChild<QAbstractButton*>("IDOK")->click();
                      });
}

TEST_F(EditorFixture, AMissingHelpFileIsReported)
{
    guitest::MessageBoxRecorder boxes;
    m_frame->Commands()->Action("ID_HELP_CONTENTS")->trigger();
    ASSERT_EQ(boxes.texts().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // that the text begins with these words. The folder named between them and the file name is
    // left unchecked.
    EXPECT_EQ(boxes.texts()[0].rfind("Cannot find the help file ", 0), 0u);
    EXPECT_NE(boxes.texts()[0].find("/TALV_HELP.html"), std::string::npos);
}

// One file more than the list holds is opened, so the oldest must drop out. The order is then
// checked in this frame, in a second frame that reads the stored list, and in the menu.
TEST_F(EditorFixture, RecentFilesKeepTheLastSixteenOpenedNewestFirst)
{
    std::vector<std::string> paths;
    // Files f0 to f16. One product is made and the others are copies of it, since only the paths
    // matter here.
    for (int i = 0; i < 17; ++i) {
        paths.push_back(Path("f" + std::to_string(i) + ".he5"));
        if (i == 0)
            Make("f0.he5");
        else
            std::filesystem::copy_file(paths[0], paths.back());
    }
    for (const auto& path : paths)
        ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    // Opened again: moves to the front once. A file that fails to open
    // does not enter the list.
    ASSERT_TRUE(m_frame->OpenDataFile(paths[5].c_str()));
    talvtest::WriteText(Path("junk.he5"), "junk");
    {
        guitest::MessageBoxRecorder boxes;
        // The recorder takes the error box, which would otherwise wait for an answer.
        EXPECT_FALSE(m_frame->OpenDataFile(Path("junk.he5").c_str()));
    }
    // f5 leads because it was opened last. Then come f16 down to f1 without f5, which is 1 + 15 =
    // 16 entries. f0, the first one opened, has dropped out.
    std::vector<std::string> expected{paths[5]};
    for (int i = 16; i >= 1; --i)
        if (i != 5)
            expected.push_back(paths[static_cast<size_t>(i)]);
    EXPECT_EQ(m_frame->RecentFiles().Paths(), expected);

    // The next start reads the same list; its menu entry opens the file.
    m_frame.reset();
    // The old frame is destroyed before the new one is made, so the list can only have come
    // through the stored settings.
    m_frame = std::make_unique<CMainFrame>();
    EXPECT_EQ(m_frame->RecentFiles().Paths(), expected);
    auto* menu = m_frame->findChild<QMenu*>("ID_FILE_MRU_FILE1");
    ASSERT_NE(menu, nullptr);
    // The entries are filled in when the menu is about to open, and the test never shows it, so
    // the signal is emitted by hand.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 16);
    // Entry 1 is the second in the list, f16 after f5. The ampersand makes the number the key that
    // picks the entry.
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "&2 " + paths[16]);
    menu->actions()[1]->trigger();
    ASSERT_EQ(m_frame->Tree()->FileCount(), 1);
    EXPECT_EQ(m_frame->Tree()->topLevelItem(0)->text(0), "f16.he5");
    // Opening from the menu counts as opening: f16 moves ahead of f5.
    EXPECT_EQ(m_frame->RecentFiles().Paths()[0], paths[16]);
}

TEST_F(EditorFixture, TreeCheckBoxesAndDraggingWhenSwitchedOn)
{
    const std::string path = Make("scene.he5");
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    ASSERT_TRUE(m_frame->OpenDataFile(Make("other.he5").c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* image = root->child(0);
    QTreeWidgetItem* single = root->child(1);
    // The editor's bar has both off.
    EXPECT_FALSE(tree->HasCheckBoxes());
    // Qt draws a check box wherever this role holds a value. Off therefore has to mean no value at
    // all, and not an unticked one.
    EXPECT_FALSE(image->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::NoDragDrop);

    tree->SetCheckBoxes(true);
    EXPECT_EQ(image->child(1)->checkState(0), Qt::Unchecked);
    // The space key goes to the tree's current item and needs the tree to have the focus, so both
    // are set before the key is sent.
    tree->setCurrentItem(image->child(1));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(image->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(image->child(0)->checkState(0), Qt::Unchecked);

    tree->SetDragItems(true);
    EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::InternalMove);
    // In order: a group onto itself, a group into its own child, a field onto the group it is
    // already in, a file's root, and a field into another file. Each one returns 0 and leaves the
    // tree as it was.
    const struct {
        QTreeWidgetItem* dragged;
        QTreeWidgetItem* target;
    } refused[] = {{image, image},           {image, image->child(0)}, {image->child(0), image},
                   {root, single},           {image->child(1), tree->topLevelItem(1)}};
    for (const auto& r : refused)
        EXPECT_EQ(tree->DropItem(r.dragged, r.target), 0);
    EXPECT_EQ(image->childCount(), 3);

    // "Mask" goes under "Single" (holding "One", "Empty"), before the first
    // text after its own; the model's item follows it and still opens.
    WvHdfItem* mask = WvMainTreeCtrl::ItemOf(image->child(1));
    ASSERT_EQ(tree->DropItem(image->child(1), single), 1);
    EXPECT_EQ(TreeTexts(image), (std::vector<std::string>{"CHL", "Cube"}));
    EXPECT_EQ(TreeTexts(single), (std::vector<std::string>{"Mask", "One", "Empty"}));
    // The model item keeps a pointer back to its tree item, and that must lead to the new place.
    // Opening the window and setting the bold font below depend on the two finding each other.
    EXPECT_EQ(mask->GetTreeItem(), single->child(0));
    EXPECT_EQ(single->child(0)->checkState(0), Qt::Checked);
    CWvDataGenView* view = tree->OpenItemView(single->child(0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(single->child(0)->font(0).bold());
    EXPECT_EQ(view->Grid()->Model()->data(view->Grid()->Model()->index(1, 2), Qt::DisplayRole), "255");
}

TEST_F(EditorFixture, ToolbarStatusPanesAndViewCommandsAreThoseOfTheProgram)
{
    // The toolbar in its order, each button showing its command's picture.
    std::vector<std::string> buttons;
    // Separators have no name of their own and are written as "-", so the comparison covers the
    // grouping as well as the order.
    for (QAction* action : m_frame->MainToolBar()->actions())
        buttons.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_SAVE_DATA",
                                                 "ID_FILE_SAVE_ALL", "-", "ID_TOOL_SCATTER", "-", "ID_VIEW_HDFBAR",
                                                 "ID_VIEW_SEARCHBAR", "-", "ID_APP_ABOUT", "-",
                                                 "ID_HELP_CONTENTS"}));
    guitest::ExpectPictureButtons(m_frame->MainToolBar());
    const auto buttonText = [this](const char* id) {
        auto* button = qobject_cast<QToolButton*>(
            m_frame->MainToolBar()->widgetForAction(m_frame->Commands()->Action(id)));
        return button ? button->text().toStdString() : std::string("<none>");
    };
    EXPECT_EQ(buttonText("ID_FILE_NEW"), "New");
    EXPECT_EQ(buttonText("ID_FILE_SAVE_DATA"), "Save");
    EXPECT_EQ(m_frame->Commands()->Action("ID_FILE_NEW")->shortcut(), QKeySequence("Ctrl+N"));
    QAction* search = m_frame->Commands()->Action("ID_VIEW_SEARCHBAR");
    EXPECT_EQ(search->statusTip(), "Show or hide the Search bar");
    EXPECT_EQ(search->toolTip(), "Show or hide the Search bar");

    // The five panes.
    for (const char* pane :
         {"IDS_STATUS_MESSAGE", "idc_59142", "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"})
        EXPECT_NE(m_frame->statusBar()->findChild<QLabel*>(pane), nullptr) << pane;

    // View > Toolbar and Status Bar hide and show their bars.
    for (const char* id : {"ID_VIEW_TOOLBAR", "ID_VIEW_STATUS_BAR"}) {
        // The cast is needed because the two bars are of different classes, and the conditional
        // operator finds no common pointer type for them by itself.
        QWidget* bar = std::string(id) == "ID_VIEW_TOOLBAR" ? static_cast<QWidget*>(m_frame->MainToolBar())
                                                            : m_frame->statusBar();
        QAction* toggle = m_frame->Commands()->Action(id);
        ASSERT_TRUE(toggle->isCheckable()) << id;
        toggle->trigger();
        QCoreApplication::processEvents();
        // isHidden() tells whether the bar itself was hidden; isVisible() would also be false
        // whenever the window around it is not shown.
        EXPECT_TRUE(bar->isHidden()) << id;
        EXPECT_FALSE(toggle->isChecked()) << id;
        // The second trigger shows the bar again and proves that the command works in both
        // directions.
        toggle->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(bar->isHidden()) << id;
    }

    // Filled while the dialog is open, as its label may be gone afterwards. If the label is not
    // found the text stays empty, and the comparison at the end fails.
    std::string about;
    guitest::RunModal(
        [&] {
            m_frame->Commands()->Action("ID_APP_ABOUT")->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->objectName(), "idd_100");
            if (auto* text = dialog->findChild<QLabel*>("idc_1216"))
                about = text->text().toStdString();
            dialog->accept();
        });
    // Only the beginning is fixed; more text may follow it.
    EXPECT_EQ(about.rfind("WvDataGen Version 1.2.0-20130308 Beta\nHDF-EOS5 Data Generator", 0), 0u);
}

// Two windows share one item and one document. The values must stay loaded until the last window
// closes, and only that close may ask about the unsaved edit.
TEST_F(EditorFixture, NewWindowShowsTheSameValuesAndOutlivesNeitherOne)
{
    const std::string path = Make("scene.he5");
    CWvDataGenView* first = OpenField(path, 0);
    ASSERT_NE(first, nullptr);
    QAction* newWindow = m_frame->Commands()->Action("ID_WINDOW_NEW");
    m_frame->Commands()->Refresh();
    ASSERT_TRUE(newWindow->isEnabled());
    newWindow->trigger();
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 2);
    // The list is in order of creation, so the new window is the last one.
    auto* second = qobject_cast<CWvDataGenView*>(m_frame->MdiArea()->subWindowList().last()->widget());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetItem(), first->GetItem());
    EXPECT_EQ(second->GetDocument(), first->GetDocument());

    // An edit in one window is the value of the other.
    ASSERT_TRUE(second->Grid()->Model()->setData(second->Grid()->Model()->index(0, 1), "7.5", Qt::EditRole));
    EXPECT_EQ(first->Grid()->Model()->data(first->Grid()->Model()->index(0, 1), Qt::DisplayRole).toString(), "7.5");

    // Closing one window neither asks nor takes the values of the other.
    QTreeWidgetItem* treeItem = static_cast<QTreeWidgetItem*>(first->GetItem()->GetTreeItem());
    QPointer<CWvDataGenView> secondAlive(second);
    {
        // An answer is at hand in case a question comes, so the test would fail on the recorded
        // text and not wait for a user.
        Answer answer(IDNO);
        m_frame->MdiArea()->subWindowList().last()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(answer.texts.empty());
    }
    EXPECT_TRUE(secondAlive.isNull());
    ASSERT_NE(first->GetItem(), nullptr);
    // Closing a window must not release the values while the other window still shows them; the
    // cell read next comes from them.
    ASSERT_NE(first->GetItem()->GetData(), nullptr);
    EXPECT_EQ(first->Grid()->Model()->data(first->Grid()->Model()->index(0, 1), Qt::DisplayRole).toString(), "7.5");
    EXPECT_TRUE(treeItem->font(0).bold());
    // The last window asks, and with it the item is no longer open.
    {
        Answer answer(IDNO);
        m_frame->MdiArea()->subWindowList().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The edit is still unsaved, so the last window has to ask. No lets it close, and the
        // item's bold font, the sign of an open window, goes with it.
        EXPECT_EQ(answer.texts.size(), 1u);
    }
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(treeItem->font(0).bold());
}

TEST_F(EditorFixture, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    // The check itself is shared test code. It is given the live frame along with the table, and
    // this test opens no file before it.
    guitest::ExpectWholeCommandTable(m_frame.get(), m_frame->Commands());
}
