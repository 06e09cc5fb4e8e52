// The viewer as a user drives it: opening and closing files, one window a
// layer, the property window, the table and the picture of a layer, layer
// stepping, flips, zoom and the text export, checked against ncdump and
// hdp dumpsds of the same layer.
#include "NovuViewerFixture.h"
#include "TalvTest/CommandTableCheck.h"

#include "CChildFrame.h"
#include "CNOVUChildView.h"
#include "WvDlgProperty.h"
#include "WvDlgSelectLayer.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvDC/WvDCMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <sys/stat.h>

namespace {

// Each test gets a new frame with an empty tree, while the data files are shared by the whole
// suite. What a test writes through File() therefore stays there for the tests after it.
class NovuViewer : public NovuViewerFiles {
protected:
    // Windows activate only on a shown frame.
    void SetUp() override
    {
        m_frame.show();
        m_frame.activateWindow();
        // The window system activates a window in its own time, so the test waits before it relies
        // on an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }
    // Labels carry the number the viewer gave the file, as in "[1]sample.nc", so a path depends on
    // the order of opening.
    NOVUDataTreeItem* Item(const QStringList& path) { return NOVUTreeControl::TreeItemOf(Find(m_frame.GetTree(), path)); }
    // Opens the node's window and returns its view.
    CNOVUChildView* Show(const QStringList& path)
    {
        // EXPECT is used because ASSERT needs a function that returns void. Callers check the
        // returned view instead, which is null when the node has no child window.
        NOVUDataTreeItem* item = Item(path);
        EXPECT_NE(item, nullptr);
        m_frame.OnItemCommand(ID_NOVU_VIEW, item);
        auto* child = dynamic_cast<CChildFrame*>(item ? item->GetWindow() : nullptr);
        return child ? child->GetView() : nullptr;
    }
    bool Enabled(const char* id)
    {
        // The action's state is brought up to date by Refresh, so reading it without one could
        // give the state before the last command.
        m_frame.Commands()->Refresh();
        return m_frame.Commands()->Action(id)->isEnabled();
    }
    // The idle refresh may not have run yet on a slow machine.
    void Trigger(const char* id)
    {
        // A disabled QAction ignores trigger(), so a stale state would make the command vanish
        // without a sign.
        m_frame.Commands()->Refresh();
        m_frame.Commands()->Action(id)->trigger();
    }
    static void WaitForPicture(CNOVUChildView* view)
    {
        // The macro runs the event loop while it polls, for at most 10 seconds, so a drawing can
        // finish. It returns from the function on failure, which is why this helper is void.
        QTRY_VERIFY_WITH_TIMEOUT(!view->IsDrawing() && view->GetDrawingSurface() != nullptr, 10000);
    }
    // The surface may be wider than the layer, so the layer's own width is cut out. QImage::copy
    // makes a deep copy, which keeps its pixels when the view draws again.
    static QImage Picture(CNOVUChildView* view, long width)
    {
        return view->GetDrawingSurface()->GetSurfaceImage().copy(0, 0, static_cast<int>(width),
                                                                  view->GetDrawingSurface()->GetRect().Height());
    }

    CMainFrame m_frame;
};

// Each refusal names the file and says why, in the reader's words; the
// netCDF file cut in half is told by the length its own header records.
TEST_F(NovuViewer, AnUnreadableFileIsReportedWithItsReasonAndLeavesTheTreeAsItWas)
{
    std::ifstream whole(File("sample.nc"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    // The same halved size, rounded down, appears in the expected message below, so the two
    // expressions must stay alike.
    std::ofstream(File("cut.nc"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    talvtest::WriteText(File("notes.hdf"), "not a data file\n");
    talvtest::WriteText(File("empty.nc"), "");
    // Opening a pipe for reading normally blocks until someone writes to it. A viewer that opened
    // it before looking at its type would hang here.
    ASSERT_EQ(mkfifo(File("pipe.nc").c_str(), 0600), 0);
    std::filesystem::create_directory(File("folder.h5"));
    const struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"notes.hdf", "Open Failed[notes.hdf]: it is not an HDF4, HDF5 or netCDF file"},
        {"missing.nc", "Open Failed[missing.nc]: No such file or directory"},
        {"empty.nc", "Open Failed[empty.nc]: the file is empty"},
        {"cut.nc", "Open Failed[cut.nc]: the HDF5 (or netCDF-4) file is cut short: " +
                       std::to_string(bytes.size() / 2) + " of its " + std::to_string(bytes.size()) + " bytes"},
        // Refused before anything could wait on it.
        {"pipe.nc", "Open Failed[pipe.nc]: it is not a regular file"},
        {"folder.h5", "Open Failed[folder.h5]: it is a folder"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, and a comparison of the whole list, mean that exactly one
        // box must appear for each file.
        guitest::MessageBoxRecorder boxes;
        EXPECT_EQ(m_frame.OpenFile(File(c.name).c_str()), 0) << c.name;
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(m_frame.GetTree()->topLevelItemCount(), 0);
    // A failure takes no number.
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    EXPECT_EQ(m_frame.GetTree()->topLevelItem(0)->text(0), "[1]sample.nc");
    EXPECT_EQ(m_frame.GetTree()->topLevelItem(1)->text(0), "[2]sample.nc");
}

TEST_F(NovuViewer, TilingsFollowTheirNames)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    ASSERT_TRUE(Show({"[1]sample.nc", "sst"}));
    ASSERT_TRUE(Show({"[1]sample.nc", "stack"}));
    // The list is in order of creation by default, so sst is the first window and stack the
    // second.
    QMdiSubWindow* first = m_frame.MdiArea()->subWindowList()[0];
    QMdiSubWindow* second = m_frame.MdiArea()->subWindowList()[1];
    struct Case {
        // Plain function pointers are enough, because the lambdas below capture nothing.
        const char* id;
        // The tiles in a viewport of w x h (tabs give way to windows).
        QRect (*active)(int w, int h);
        QRect (*other)(int w, int h);
    };
    // The second tile takes what the halving leaves, so an odd size has no gap: a viewport 801
    // wide gives 400 and 401.
    const Case cases[] = {
        {"ID_WINDOW_TILE_VERT", [](int w, int h) { return QRect(0, 0, w / 2, h); },
         [](int w, int h) { return QRect(w / 2, 0, w - w / 2, h); }},
        {"ID_WINDOW_TILE_HORZ", [](int w, int h) { return QRect(0, 0, w, h / 2); },
         [](int w, int h) { return QRect(0, h / 2, w, h - h / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The active window must get the left or top tile. Making the later window active shows
        // that activity, not creation order, decides the place.
        m_frame.MdiArea()->setActiveSubWindow(second);
        Trigger(c.id);
        // Measured after the command, since leaving the tabbed view can change the viewport's
        // size.
        const int w = m_frame.MdiArea()->viewport()->width(), h = m_frame.MdiArea()->viewport()->height();
        EXPECT_EQ(second->geometry(), c.active(w, h));
        EXPECT_EQ(first->geometry(), c.other(w, h));
    }
}

TEST_F(NovuViewer, OneWindowALayerAndClosingAFileClosesItsWindowsFirst)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    ASSERT_TRUE(m_frame.OpenFile(File("sample.h5").c_str()));
    // Two files are open but no window is, and the command depends on windows.
    EXPECT_FALSE(Enabled("ID_WINDOW_CLOSE_ALL"));
    ASSERT_TRUE(Show({"[1]sample.nc", "sst"}));
    EXPECT_EQ(m_frame.MdiArea()->activeSubWindow()->windowTitle(), "[1]sst");
    ASSERT_TRUE(Show({"[1]sample.nc", "stack"}));
    ASSERT_TRUE(Show({"[2]sample.h5", "geophysical", "chlor_a"}));
    // Called directly instead of through Show, which would return null here and could not tell
    // that no window was added.
    m_frame.OnItemCommand(ID_NOVU_VIEW, Item({"[1]sample.nc", "meta"}));
    EXPECT_EQ(m_frame.MdiArea()->subWindowList().size(), 3) << "a group opens no window";
    EXPECT_TRUE(Enabled("ID_WINDOW_CLOSE_ALL"));

    // A second view request focuses the open window.
    m_frame.OnItemCommand(ID_NOVU_VIEW, Item({"[1]sample.nc", "sst"}));
    EXPECT_EQ(m_frame.MdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(m_frame.MdiArea()->activeSubWindow()->windowTitle(), "[1]sst");
    EXPECT_EQ(m_frame.GetTree()->currentItem(), Find(m_frame.GetTree(), {"[1]sample.nc", "sst"}))
        << "the tree follows the active window";

    // Two of the three windows belong to this file and must go with it. The window left keeps its
    // number 2, so numbers do not move up when a file closes.
    m_frame.OnHeaderCommand(ID_NOVU_DATASET_CLOSE, NOVUTreeControl::DataSetOf(m_frame.GetTree()->topLevelItem(0)));
    ASSERT_EQ(m_frame.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(m_frame.MdiArea()->subWindowList()[0]->windowTitle(), "[2]chlor_a");
    ASSERT_EQ(m_frame.GetTree()->topLevelItemCount(), 1);
    EXPECT_EQ(m_frame.GetDataSetCount(), 1);

    Trigger("ID_WINDOW_CLOSE_ALL");
    // Qt deletes closed windows from the event loop, which does not run here by itself. Sending
    // the deferred deletes now completes the closing before the list and the item are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_frame.MdiArea()->subWindowList().isEmpty());
    // The tree item outlives its window, so it must drop its pointer and open flag, or the next
    // view request would reach a deleted window.
    NOVUDataTreeItem* item = Item({"[2]sample.h5", "geophysical", "chlor_a"});
    EXPECT_EQ(item->GetOpenFlag(), 0);
    EXPECT_EQ(item->GetWindow(), nullptr);
}

TEST_F(NovuViewer, PropertiesShowTheNodesNamesAndValues)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    NOVUDataTreeItem* item = Item({"[1]sample.nc", "sst"});
    m_frame.OnItemCommand(ID_NOVU_PROPERTY, item);
    WvDlgProperty* window = m_frame.GetPropertyWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Property - sst");
    CArray<CString, const CString&> names, values;
    // The expected rows are read from the same node, so this checks how the window shows names and
    // values, not whether they are right.
    ASSERT_TRUE(item->ReadProperties(names, values));
    QTableWidget* list = window->GetList();
    // An ASSERT, because the loop below indexes both arrays by the table's rows.
    ASSERT_EQ(list->rowCount(), names.GetSize());
    for (int i = 0; i < list->rowCount(); ++i) {
        EXPECT_EQ(list->item(i, 0)->text().toStdString(), names[i].GetString());
        EXPECT_EQ(list->item(i, 1)->text().toStdString(), values[i].GetString());
    }
    // Visible already: the next node refills at once.
    m_frame.OnItemCommand(ID_NOVU_PROPERTY, Item({"[1]sample.nc", "meta"}));
    EXPECT_EQ(window->windowTitle(), "Property - meta");
    EXPECT_EQ(list->item(0, 0)->text(), "platform");
}

TEST_F(NovuViewer, NodesThatAreNoLayerShowTheirText)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.h5").c_str()));
    CNOVUChildView* view = Show({"[1]sample.h5", "four_d"});
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetTextBox());
    CString text;
    // The text box must hold what the node itself reports, with nothing added or cut.
    Item({"[1]sample.h5", "four_d"})->ReadAttribute(text);
    EXPECT_EQ(view->GetTextBox()->toPlainText().toStdString(), text.GetString());
    EXPECT_TRUE(view->GetTextBox()->isReadOnly());
    EXPECT_FALSE(Enabled("ID_VIEW_DRAW"));
}

TEST_F(NovuViewer, LayerStepsStayInsideTheStackAndGoChecksItsRange)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "stack"});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetRank(), 3);
    // Layers count from 0 in the view and from 1 in what the user sees, so this stack has layers 0
    // and 1, shown as 1 and 2.
    EXPECT_EQ(view->GetLayerCount(), 2);
    EXPECT_FALSE(Enabled("ID_LAYER_FIRST"));
    EXPECT_FALSE(Enabled("ID_LAYER_PREV"));
    EXPECT_TRUE(Enabled("ID_LAYER_NEXT"));
    Trigger("ID_LAYER_NEXT");
    EXPECT_EQ(view->GetCurrentLayer(), 1);
    EXPECT_FALSE(Enabled("ID_LAYER_NEXT"));
    EXPECT_FALSE(Enabled("ID_LAYER_LAST"));
    // Called past the disabled action on purpose: the method itself must stop at the last layer.
    view->OnNext();
    EXPECT_EQ(view->GetCurrentLayer(), 1) << "the last layer stays";
    Trigger("ID_LAYER_FIRST");
    EXPECT_EQ(view->GetCurrentLayer(), 0);

    WvDlgSelectLayer dialog;
    // Both ends belong to the range, so 1 and 2 pass with an empty message while 0 and 3 are
    // refused.
    dialog.SetRange(1, 2);
    const struct {
        int layer;
        const char* message;
    } cases[] = {{0, "Invalid layer number. Minimum is 1"}, {3, "Invalid layer number. Maximum is 2"}, {1, ""}, {2, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(dialog.Validate({c.layer}).toStdString(), c.message) << c.layer;

    guitest::MessageBoxRecorder boxes;
    // The second function works on the dialog while OnGo is waiting for it, so the checks inside
    // run before OnGo returns.
    guitest::RunModal([&] { view->OnGo(); return 0; },
                      [](QDialog* d) {
                          auto* field = d->findChild<QSpinBox*>("1106");
                          // The view is on layer 0, which the dialog offers as 1.
                          EXPECT_EQ(field->value(), 1);
                          // QSpinBox pulls a value into its own range, so that range must reach at
                          // least 3 for the wrong number to get as far as the check.
                          field->setValue(3);
                          d->findChild<QAbstractButton*>("IDOK")->click();
                          EXPECT_TRUE(d->isVisible()) << "a wrong number keeps the dialog";
                          field->setValue(2);
                          d->findChild<QAbstractButton*>("IDOK")->click();
                      });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid layer number. Maximum is 2"});
    // The 2 typed is taken as layer 1, and the refused 3 left no trace.
    EXPECT_EQ(view->GetCurrentLayer(), 1);
}

// ncdump prints every value of the variable; the layer is the slice
// width x height from layer x width x height.
TEST_F(NovuViewer, ExportWritesTheLayerShownAsDumpToolsPrintIt)
{
    struct Case {
        const char* file;
        QStringList path;
        std::vector<std::string> dump;
    };
    // The two tools differ: ncdump prints the file's header before the data, while hdp with -d
    // prints the data alone.
    const Case cases[] = {
        {"sample.nc", {"[1]sample.nc", "stack"}, {"ncdump", "-v", "stack", File("sample.nc")}},
        {"sample.hdf", {"[1]sample.hdf", "scientific_datasets", "cube"},
         {"hdp", "dumpsds", "-n", "cube", "-d", File("sample.hdf")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A frame of its own for each case, so that both files are numbered 1 as the paths expect.
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenFile(File(c.file).c_str()));
        NOVUDataTreeItem* item = NOVUTreeControl::TreeItemOf(Find(frame.GetTree(), c.path));
        frame.OnItemCommand(ID_NOVU_VIEW, item);
        auto* child = dynamic_cast<CChildFrame*>(item->GetWindow());
        ASSERT_TRUE(child);
        CNOVUChildView* view = child->GetView();
        ASSERT_TRUE(view);
        std::string dumped = talvtest::RunProgram(c.dump);
        // Skips the 7 characters of "stack =" and all before them. Otherwise numbers in the
        // header, such as dimension sizes, would be taken for values and shift the slice.
        if (c.dump[0] == "ncdump")
            dumped = dumped.substr(dumped.find("stack =") + 7);
        std::vector<double> all = Numbers(dumped);
        // For the 4 x 3 stack a layer is 12 values, so layer 1 is values 12 to 23 of the dump.
        const size_t layer = static_cast<size_t>(view->GetWidth() * view->GetHeight());
        // Protects the iterators below, which reach to the end of the second layer.
        ASSERT_GE(all.size(), 2 * layer);
        // Layer 1 is exported because layer 0 starts at the dump's beginning and would hide a
        // missing offset.
        view->OnNext();
        ASSERT_EQ(view->GetCurrentLayer(), 1);
        const std::string out = File("layer.txt");
        ASSERT_EQ(view->Export(out.c_str()), 1);
        const std::string text = talvtest::ReadText(out);
        // One line for each row, the last one ended too. The number check below ignores line
        // breaks and would miss this.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), view->GetHeight());
        EXPECT_EQ(Numbers(text), std::vector<double>(all.begin() + layer, all.begin() + 2 * layer));
    }
}

// The export chosen in its file dialog never replaces a file open in the
// viewer, however spelled, and asks before it replaces another file.
TEST_F(NovuViewer, ExportLeavesOpenFilesAloneAndAsksFirst)
{
    // The files here are copies in a folder of their own, so an export that did overwrite one
    // could not spoil the suite's shared files.
    talvtest::TempFolder folder;
    const std::string nc = folder / "sample.nc", hdf = folder / "sample.hdf", mine = folder / "mine.txt";
    std::filesystem::copy_file(File("sample.nc"), nc);
    std::filesystem::copy_file(File("sample.hdf"), hdf);
    std::filesystem::create_symlink(hdf, folder / "link.hdf");
    // The folder must exist for "sub/../sample.nc" to lead back to the open file.
    std::filesystem::create_directory(folder / "sub");
    talvtest::WriteText(mine, "someone's own file");
    ASSERT_TRUE(m_frame.OpenFile(nc.c_str()));
    ASSERT_TRUE(m_frame.OpenFile(hdf.c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "stack"});
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        std::string typed;
        std::string text;
    };
    // The messages name the open file by the path it was opened with, not the one typed, so the
    // viewer must see that two spellings mean one file.
    const Case cases[] = {
        {"the file shown", folder / "sub/../sample.nc", nc + " is open; close it first."},
        {"another open file through a link", folder / "link.hdf", hdf + " is open; close it first."},
        {"an existing file, declined", mine, mine + " already exists.\nDo you want to replace it?"},
        {"a missing folder", folder / "missing/out.txt", "No such file or directory"},
    };
    // One hash over the three files together: a change to any of them changes it.
    const auto sums = [&] { return talvtest::Shell("cat '" + nc + "' '" + hdf + "' '" + mine + "' | sha256sum"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = sums();
        guitest::MessageBoxRecorder boxes;
        guitest::RunModal(
            [&] {
                view->OnExport();
                return 0;
            },
            [&](QDialog* chooser) {
                guitest::TypeFileName(chooser, QString::fromStdString(folder.Path()), QString::fromStdString(c.typed));
            });
        // Exactly one box: a refused name must not also bring up the question about replacing a
        // file.
        ASSERT_EQ(boxes.texts().size(), 1u);
        // Looks for part of the message, so the wording around the path or reason may vary.
        EXPECT_NE(boxes.texts()[0].find(c.text), std::string::npos) << boxes.texts()[0];
        EXPECT_EQ(sums(), before);
        // A failed export must not create the folder it was pointed at.
        EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    }
}

TEST_F(NovuViewer, AOneRowLayerIsShownAndWrittenAsOneColumn)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "meta", "flag"});
    ASSERT_TRUE(view);
    // The four values become 4 rows of width 1 instead of one row of width 4, and the exported
    // text follows the same layout.
    EXPECT_EQ(view->GetWidth(), 1);
    EXPECT_EQ(view->GetHeight(), 4);
    EXPECT_GT(view->GetCellSize().width(), view->GetCellSize().height());
    const std::string out = File("flag.txt");
    ASSERT_EQ(view->Export(out.c_str()), 1);
    EXPECT_EQ(talvtest::ReadText(out), "1\n2\n3\n4\n");
}

TEST_F(NovuViewer, DrawnLayersFlipAndZoomAndTheStatusBarFollows)
{
    // A window this large leaves room for the fitted zoom to exceed 100 %.
    m_frame.resize(900, 700);
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "stack"});
    ASSERT_TRUE(view);
    EXPECT_FALSE(Enabled("ID_ZOOM_IN")) << "no picture yet";
    // Called directly, because the action is disabled. With no picture the zoom must stay at 100.
    view->OnZoomIn();
    EXPECT_EQ(view->GetZoom(), 100.0f);
    ASSERT_TRUE(Enabled("ID_VIEW_DRAW"));
    Trigger("ID_VIEW_DRAW");
    WaitForPicture(view);
    EXPECT_TRUE(Enabled("ID_ZOOM_IN"));
    EXPECT_FALSE(Enabled("ID_VIEW_DRAW"));
    EXPECT_EQ(m_frame.GetStatusPane(2)->text(), "Layer 1 of 2");
    // The zoom the first drawing chose by itself, read before ID_ZOOM_100 replaces it.
    const float fitted = view->GetZoom();
    EXPECT_GT(fitted, 100.0f) << "a 4 x 3 layer fits a large window";
    EXPECT_EQ(m_frame.GetStatusPane(1)->text(), QString::asprintf("%.2f %%", fitted));
    Trigger("ID_ZOOM_100");
    EXPECT_EQ(view->GetZoom(), 100.0f);
    EXPECT_EQ(m_frame.GetStatusPane(1)->text(), "100.00 %");

    const long width = view->GetWidth();
    // The unflipped first layer, against which each later picture is compared.
    const QImage first = Picture(view, width);
    Trigger("ID_VIEW_FLIP_VERTICAL");
    // Checked before the event loop runs again, while the new drawing is still under way. Waiting
    // first would find the command enabled.
    EXPECT_FALSE(Enabled("ID_VIEW_FLIP_VERTICAL")) << "one drawing at a time";
    WaitForPicture(view);
    // The check mark is updated by Refresh like the enabled state, and no trigger follows here to
    // bring it up to date.
    m_frame.Commands()->Refresh();
    EXPECT_TRUE(m_frame.Commands()->Action("ID_VIEW_FLIP_VERTICAL")->isChecked());
    // The arguments are horizontal and vertical, so this swaps rows top to bottom and leaves
    // columns alone.
    EXPECT_EQ(Picture(view, width), first.mirrored(false, true));
    Trigger("ID_VIEW_FLIP_VERTICAL");
    WaitForPicture(view);
    EXPECT_EQ(Picture(view, width), first) << "two flips give the first picture";
    // Distinct values give distinct rows: layer 2 draws another picture.
    Trigger("ID_LAYER_NEXT");
    WaitForPicture(view);
    EXPECT_EQ(m_frame.GetStatusPane(2)->text(), "Layer 2 of 2");
    // The layer is drawn unflipped, as the first picture was, so a difference comes from the
    // values and not from a flip left on.
    EXPECT_NE(Picture(view, width), first);
    auto* child = dynamic_cast<CChildFrame*>(m_frame.MdiArea()->activeSubWindow());
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->GetColorBar()->isVisible());
    // Going back to the table also hides the colour bar, which belongs to the picture.
    Trigger("ID_VIEW_TABLE");
    EXPECT_EQ(view->GetDrawFlag(), 0);
    EXPECT_FALSE(child->GetColorBar()->isVisible());
}

// The PDF read back by pdfinfo and rendered by pdftoppm: the picture fills
// the page's width, pixel blocks as drawn, the colour bar under it.
TEST_F(NovuViewer, PrintingPutsThePictureAndItsColourBarOnThePage)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "sst"});
    ASSERT_TRUE(view);
    EXPECT_FALSE(Enabled("ID_FILE_PRINT"));
    const std::string pdf = File("layer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // Full page removes the margins, so the picture starts at the page's corner and the positions
    // below need no offset.
    printer.setFullPage(true);
    // The same 100 dots an inch as pdftoppm is given below, so one printer unit is one pixel of
    // the rendered page.
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Print must refuse by returning 0 when there is no picture, even though the caller went past
    // the disabled command.
    EXPECT_EQ(view->Print(printer), 0) << "nothing drawn yet";
    Trigger("ID_VIEW_DRAW");
    WaitForPicture(view);
    EXPECT_TRUE(Enabled("ID_FILE_PRINT"));
    ASSERT_EQ(view->Print(printer), 1);

    int code = -1;
    const std::string info = talvtest::RunProgram({"pdfinfo", pdf}, &code);
    ASSERT_EQ(code, 0) << info;
    // The pattern ends at the line break, so 10 or 12 pages would not match.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;
    // Anti-aliasing is off so that block edges do not blend into colours the picture never had.
    // With -singlefile the result is page.png, without a page number in its name.
    talvtest::RunProgram({"pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf,
                          File("page")},
                         &code);
    ASSERT_EQ(code, 0);
    const QImage page = QImage(QString::fromStdString(File("page.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // A4 at 100 dpi: 827 pixels wide for the 4-pixel-wide picture. The page
    // takes the nearest picture pixel of each of its own, so at a whole
    // multiple of the scale it shows that pixel.
    const QImage drawn = view->GetDrawingSurface()->GetSurfaceImage().convertToFormat(QImage::Format_RGB32);
    // 827 / 4 = 206.75 page pixels for each picture pixel. The scale is not whole, so block edges
    // fall between page pixels.
    const double scale = static_cast<double>(page.width()) / drawn.width();
    ASSERT_GE(scale, 150.0);
    // Allows a difference of 12 in each channel, for small colour shifts on the way through the
    // PDF.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    // Rows run over the whole picture, but columns stop at the layer's width, as in Picture.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < static_cast<int>(view->GetWidth()); ++x) {
            // Two pixels inside the block's corner keep clear of the rounded edge: picture column
            // 1 starts at 206.75 and is read at 206 + 2 = 208.
            const QRgb printed = page.pixel(static_cast<int>(x * scale) + 2, static_cast<int>(y * scale) + 2);
            EXPECT_TRUE(near(printed, drawn.pixel(x, y)))
                << x << ", " << y << std::hex << ": " << printed << " printed, " << drawn.pixel(x, y) << " drawn";
        }
    // The bar's gradient runs along a row under the picture: many colours.
    const int barRow = static_cast<int>(drawn.height() * scale) + 6 + 10;
    // A set keeps each colour once. A blank strip or a bar of one flat colour would leave far
    // fewer than 20.
    QSet<QRgb> colours;
    for (int x = 10; x < 395; ++x)
        colours.insert(page.pixel(x, barRow));
    EXPECT_GT(colours.size(), 20);
}

// Records the files the desktop is asked to open instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name as a string, so it must be a slot of a class with
    // Q_OBJECT, and renaming it means changing the string in setUrlHandler too.
    void Open(const QUrl& url) { urls << url; }
};

TEST_F(NovuViewer, HelpOpensTheHelpFileAsADocumentOnlyWhenItIsThere)
{
    talvtest::TempFolder help("talv-novuhelp-");
    // An empty folder, so the first request finds no help file and the second, after the file is
    // written, does.
    talvtest::SetTALVValue("TALV_HELP_PATH", help.Path().c_str());
    CMainFrame frame;
    UrlRecorder recorder;
    // From here until it is unset, every file URL the program asks the desktop to open goes to the
    // recorder.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    guitest::MessageBoxRecorder boxes;
    frame.Commands()->Action("ID_HELP_CONTENTS")->trigger();
    // The missing file must be noticed before the desktop is asked, giving a message box and no
    // URL.
    EXPECT_TRUE(recorder.urls.isEmpty());
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Help file not found[" + help.File("TALV_HELP.html") + "]");
    talvtest::WriteText(help.File("TALV_HELP.html"), "<html></html>");
    frame.Commands()->Action("ID_HELP_CONTENTS")->trigger();
    // The handler and the setting apply to the whole program. They are put back before the next
    // ASSERT_EQ, which would leave the test on failure while the handler still pointed at a local
    // object.
    QDesktopServices::unsetUrlHandler("file");
    talvtest::SetTALVValue("TALV_HELP_PATH", nullptr);
    // One URL in all, so the first request was not kept and sent later.
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString(help.File("TALV_HELP.html"))));
}

// The table as painted: header bands in their colour, grid lines in
// theirs, value text in the cells (probe pixels of the screen grab).
TEST_F(NovuViewer, TheTableShowsHeadersGridAndValues)
{
    ASSERT_TRUE(m_frame.OpenFile(File("sample.nc").c_str()));
    CNOVUChildView* view = Show({"[1]sample.nc", "sst"});
    ASSERT_TRUE(view);
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Positions are in whole cells, with the header band as row 0 and column 0, so they follow the
    // font the machine uses.
    const QSize cell = view->GetCellSize();
    // Narrower cells would leave hardly any pixels inside the margins that ink keeps.
    ASSERT_GT(cell.width(), 10);
    // The grid colour has a grey level of 167, above the limit of 128 in ink, so grid lines do not
    // count as text.
    const QColor header(236, 233, 216), grid(172, 168, 153), white(255, 255, 255);
    guitest::ExpectPixels(shot, {
                                    {cell.width() / 2, 1, header},              // top band, empty corner
                                    {1, 2 * cell.height() + 1, header},         // left band
                                    {cell.width() * 5 + 3, cell.height(), grid},  // line under the first row
                                    {cell.width() * 5 + 3, cell.height() * 6, white},  // past the 3 rows
                                });
    // Counts the dark pixels inside a cell, leaving a margin for the grid lines. Column and row
    // include the headers, so (1, 1) is the value at (0, 0).
    auto ink = [&](int column, int row) {
        int dark = 0;
        for (int y = row * cell.height() + 2; y < (row + 1) * cell.height() - 1; ++y)
            for (int x = column * cell.width() + 2; x < (column + 1) * cell.width() - 1; ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(ink(1, 1), 10) << "value (0, 0)";
    EXPECT_GT(ink(4, 3), 10) << "value (3, 2)";
    // The layer has 4 columns, so header column 5 must stay empty.
    EXPECT_EQ(ink(5, 1), 0) << "no fifth column";
}

TEST_F(NovuViewer, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::ExpectWholeCommandTable(&m_frame, m_frame.Commands());
}

}  // namespace

#include "novuviewer_test.moc"

// Stands after the moc include and outside the unnamed namespace. The fixture can still be used,
// since names in an unnamed namespace are visible in the rest of the same source file.
TEST_F(NovuViewer, ToolbarButtonsShowTheirPicturesWithTips)
{
    guitest::ExpectPictureButtons(m_frame.MainToolBar());
}
