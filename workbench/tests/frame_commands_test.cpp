// The main frame's own commands offscreen: every command of the frame is
// reachable from the menus or toolbars and enabled by its rule, closing
// files and windows, Save As of a result (and its failure), the tools
// started from the tree with their argument vectors, Tile Windows, the
// information boxes, and the GeoTIFF job read back by gdalinfo.
#include "CChildFrame.h"
#include "CChildView.h"
#include "FrameFixture.h"

#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include "TalvTest/CommandTableCheck.h"
#include "TalvTest/GuiTest.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using framefixture::kL1B;

class FrameCommandsTest : public framefixture::FrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeFrame(16, 12, true));
        // What start-up said about the data folders is not the tests' matter.
        startup_ = boxes_.texts().size();
    }

    // The message boxes since start-up.
    std::vector<std::string> Said() const
    {
        return {boxes_.texts().begin() + static_cast<std::ptrdiff_t>(startup_), boxes_.texts().end()};
    }

    // Opens the file (a copy under name when given) into the frame.
    void Open(int temporary = 0, const std::string& copy = {})
    {
        std::string path = Path(kL1B);
        if (!copy.empty()) {
            std::filesystem::copy_file(path, Path(copy));
            path = Path(copy);
        }
        CStringArray paths;
        paths.Add(path.c_str());
        ASSERT_EQ(frame_->AddDataFiles(paths, temporary), 1);
    }

    QTreeWidgetItem* FileNode(int i) const { return frame_->GetTree()->topLevelItem(i); }
    WvUIDataHeader* Header(int i) const { return WvTreeControl::HeaderOf(FileNode(i)); }
    WvObjectTreeItem* Item(int file, int band) const { return WvTreeControl::ItemOf(FileNode(file)->child(band)); }

    CChildFrame* OpenWindow(int file, int band)
    {
        frame_->OpenItemWindow(Item(file, band));
        CChildFrame* child = frame_->FindItemWindow(Item(file, band));
        EXPECT_NE(child, nullptr);
        if (child) {
            EXPECT_TRUE(QTest::qWaitFor([child] { return !child->GetView()->IsBusy(); }, 10000));
        }
        frame_->Commands()->Refresh();
        return child;
    }

    // The object names of every action the menu bar and toolbars offer.
    std::set<QString> Reachable() const
    {
        std::set<QString> names;
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                names.insert(a->objectName());
                if (a->menu())
                    walk(a->menu()->actions());
            }
        };
        walk(frame_->menuBar()->actions());
        for (QToolBar* bar : frame_->findChildren<QToolBar*>())
            walk(bar->actions());
        return names;
    }

    // A stand-in tool that writes its arguments, one a line, beside itself.
    void FakeTool(const char* name)
    {
        talvtest::WriteText(Path(name), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        std::filesystem::permissions(Path(name), std::filesystem::perms::owner_all);
    }
    std::string ToolArgs(const char* name)
    {
        for (const auto& tool : frame_->LaunchedTools())
            tool.process->Wait(10000);
        return talvtest::ReadText(Path(std::string(name) + ".args"));
    }

    size_t startup_ = 0;
};

// When a command may run.
enum Rule { kAlways, kAnyFile, kWindows };

TEST_F(FrameCommandsTest, EveryCommandIsReachableAndEnabledByItsRule)
{
    struct Case {
        UINT id;
        Rule rule;
    };
    const Case cases[] = {
        {ID_OPEN_FILE, kAlways},          {ID_CLOSE_ALL_FILES, kAnyFile},      {ID_IMPORT_L3AUX, kAlways},
        {ID_CONVERT_ASCII, kAnyFile},     {ID_CONVERT_IMAGE, kAnyFile},        {ID_CONVERT_BINARY, kAnyFile},
        {ID_EXPORT_OTHER, kAnyFile},      {ID_CONVERT_GEOTIFF, kAnyFile},      {ID_CONVERT_MAP_PROJECTION, kAnyFile},
        {ID_FILE_INFORMATION, kAnyFile},  {ID_BANDMATH, kAnyFile},             {ID_COMPOSITE_3BAND, kAnyFile},
        {ID_SPECTRAL_PROFILE, kWindows},  {ID_SCATTER_DIAGRAM, kAnyFile},      {ID_TOOL_BROWSE_IMAGE, kAnyFile},
        {ID_TOOL_GENERATE_L2L3, kAlways}, {ID_TOOL_DATA_GENERATOR, kAlways},   {ID_TOOL_BATCH, kAlways},
        {ID_TOOL_DIVIDE_AREA, kAlways},   {ID_TOOL_COMBINE_AREA, kAlways},     {ID_TOOL_COMBINE_TIME, kAlways},
        {ID_MI_CONVERTER, kAlways},       {ID_PARAMETER_SETTING, kAlways},     {ID_ANALYSIS_SUPPLEMENT, kAlways},
        {ID_DATA_SERVER_SETTING, kAlways}, {ID_DATA_PATH_SETTING, kAlways},    {ID_VIEW_NAVIGATION, kAlways},
        {ID_VIEW_POINT_INFO, kAlways},    {ID_VIEW_DATASET, kAlways},          {ID_TILE_WINDOWS, kWindows},
        {ID_CLOSE_ALL_WINDOWS, kWindows}, {ID_CLOSE_WINDOW, kWindows},         {ID_HELP_CONTENTS, kAlways},
        {ID_APP_ABOUT, kAlways},          {ID_WINDOW_CASCADE, kAlways},        {ID_APP_EXIT, kAlways},
    };
    const std::set<QString> reachable = Reachable();
    // No file, a file, a file with an image window.
    for (int state = 0; state < 3; ++state) {
        if (state == 1)
            Open();
        if (state == 2) {
            ASSERT_NE(OpenWindow(0, 0), nullptr);
        }
        frame_->Commands()->Refresh();
        for (const Case& c : cases) {
            QAction* action = Command(c.id);
            ASSERT_NE(action, nullptr) << c.id;
            EXPECT_TRUE(reachable.count(CommandName(c.id))) << c.id;
            const bool want = c.rule == kAlways || (c.rule == kAnyFile && state >= 1) ||
                              (c.rule == kWindows && state == 2);
            EXPECT_EQ(action->isEnabled(), want) << c.id << " in state " << state;
        }
    }
}

// The menu bar in the loaded menu's order, the tools after the analyses;
// the converter, which the loaded menu lacks, after the tools.
TEST_F(FrameCommandsTest, MenusStandInTheirOrder)
{
    QStringList titles;
    QMenu* tools = nullptr;
    for (QAction* a : frame_->menuBar()->actions()) {
        titles << a->text();
        if (a->text() == "Tool")
            tools = a->menu();
    }
    EXPECT_EQ(titles, QStringList({"&File", "&View", "Analysis", "Tool", "Option", "Window", "&Help"}));
    ASSERT_NE(tools, nullptr);
    QStringList items;
    for (QAction* a : tools->actions())
        items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, QStringList({"Generate L2/L3 Data", "HDF-EOS5 Data Generator", "Generate Browsing Image(RGB)",
                                  "Batch Processing", "-", "Divide Area", "Combine Area",
                                  "Combine Time-series/Animation Tool for TALV", "-", "MI Projection Converter"}));
}

// Each dialog command opens its dialog; the data-server command then says
// how it ended.
// The tools sit on a toolbar of their own, in their order; the main
// toolbar does not carry them. About names the version and the owner.
TEST_F(FrameCommandsTest, ToolsHaveTheirOwnToolbarAndAboutItsTwoLines)
{
    auto* tools = frame_->findChild<QToolBar*>("idr_230");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    for (QAction* a : tools->actions())
        if (!a->isSeparator())
            names << a->objectName();
    const QStringList expected = {CommandName(ID_TOOL_GENERATE_L2L3), CommandName(ID_TOOL_DATA_GENERATOR),
                                  CommandName(ID_TOOL_DIVIDE_AREA), CommandName(ID_TOOL_COMBINE_AREA),
                                  CommandName(ID_TOOL_COMBINE_TIME)};
    EXPECT_EQ(names, expected);
    for (QAction* a : frame_->MainToolBar()->actions())
        EXPECT_FALSE(expected.contains(a->objectName())) << a->objectName().toStdString();

    QString about;
    guitest::RunModal(
        [&] {
            Command(ID_APP_ABOUT)->trigger();
            return 0;
        },
        [&](QDialog* dialog) {
            if (auto* text = dialog->findChild<QLabel*>("idc_1216"))
                about = text->text();
            dialog->accept();
        });
    EXPECT_EQ(about, "TALV v1.2.0-20130308 Beta 32bit\nCopyright (C) TALV ground processing team");
}

TEST_F(FrameCommandsTest, DialogCommandsOpenTheirDialogs)
{
    Open();
    struct Case {
        UINT id;
        const char* title;
        const char* said;
    };
    const Case cases[] = {
        {ID_BANDMATH, "BandMath", nullptr},
        {ID_CONVERT_MAP_PROJECTION, "Convert Map Projection", nullptr},
        {ID_SCATTER_DIAGRAM, "Scatter Diagram", nullptr},
        {ID_MI_CONVERTER, "MI Projection Converter", nullptr},
        {ID_ANALYSIS_SUPPLEMENT, "Analysis Supplement", nullptr},
        {ID_DATA_SERVER_SETTING, "Data Server Setting", "Cancel"},
    };
    for (const Case& c : cases) {
        const size_t before = Said().size();
        QString title;
        guitest::RunModal(
            [&] {
                Command(c.id)->trigger();
                return 0;
            },
            [&](QDialog* dialog) {
                title = dialog->windowTitle();
                dialog->reject();
            });
        EXPECT_EQ(title, c.title) << c.id;
        if (c.said) {
            ASSERT_EQ(Said().size(), before + 1) << c.id;
            EXPECT_EQ(Said().back(), c.said);
        }
    }
    // Nothing was added to the opened files.
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 1);
}

TEST_F(FrameCommandsTest, CloseAllFilesAsksAndClosesWindowsFirst)
{
    // Nothing open: nothing asked.
    EXPECT_EQ(frame_->CloseAllFiles(), 1);
    EXPECT_TRUE(Said().empty());

    Open();
    Open();
    ASSERT_NE(OpenWindow(0, 1), nullptr);
    ASSERT_NE(OpenWindow(1, 2), nullptr);
    {
        // "No" keeps every file and window.
        auto previous = platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDNO; });
        EXPECT_EQ(frame_->CloseAllFiles(), 1);
        platform::SetMessageBoxHook(previous);
    }
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 2);
    EXPECT_EQ(CChildFrame::WindowCount(), 2);

    EXPECT_EQ(frame_->CloseAllFiles(), 1);
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0], "Do you close all files?");
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 0);
    EXPECT_EQ(frame_->GetDataHeaderManager()->GetCount(), 0);
    EXPECT_EQ(CChildFrame::WindowCount(), 0);
    EXPECT_FALSE(Command(ID_CLOSE_ALL_FILES)->isEnabled());
}

TEST_F(FrameCommandsTest, ClosingAFileClosesOnlyItsWindows)
{
    Open();
    Open();
    ASSERT_NE(OpenWindow(0, 0), nullptr);
    ASSERT_NE(OpenWindow(1, 0), nullptr);
    WvObjectTreeItem* kept = Item(1, 0);
    frame_->GetTree()->setCurrentItem(FileNode(0));
    frame_->OnHeaderCommand(ID_CLOSE_FILE, Header(0));
    EXPECT_TRUE(Said().empty());
    ASSERT_EQ(frame_->GetTree()->topLevelItemCount(), 1);
    EXPECT_EQ(FileNode(0)->text(0), QString("[2]%1").arg(kL1B));
    EXPECT_EQ(CChildFrame::WindowCount(), 1);
    EXPECT_NE(frame_->FindItemWindow(kept), nullptr);
    // Sequence numbers are not reused.
    Open();
    EXPECT_EQ(FileNode(1)->text(0), QString("[3]%1").arg(kL1B));
}

// The progress windows that came on screen, by caption.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    std::vector<std::string> shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* progress = qobject_cast<WvUIProgress*>(object))
                shown.push_back(progress->windowTitle().toStdString());
        return false;
    }
};

// A result the workbench made is kept by Save As, with "Save As" and the
// name on screen while it moves; a move that fails is reported and the file
// stays the workbench's temporary one.
TEST_F(FrameCommandsTest, SaveAsKeepsTheResultOrReportsTheFailure)
{
    ProgressWatch progress;
    // The workbench's results, made in its temporary folder.
    const std::string temp = frame_->GetTempFolder().GetString();
    for (const char* name : {"result.he5", "other.he5"}) {
        std::filesystem::copy_file(Path(kL1B), temp + "/" + name);
        CStringArray paths;
        paths.Add((temp + "/" + name).c_str());
        ASSERT_EQ(frame_->AddDataFiles(paths, 1), 1);
    }
    std::filesystem::create_directory(Path("kept"));
    std::filesystem::create_directory(Path("kept/taken.he5"));
    struct Case {
        const char* what;
        int file;
        std::string folder;
        const char* name;
        int moved;
    };
    const Case cases[] = {
        {"missing folder", 1, Path("gone"), "x.he5", 0},
        {"a folder in the file's place", 1, Path("kept"), "taken.he5", 0},
        {"a folder that takes it", 0, Path("kept"), "saved.he5", 1},
    };
    for (const Case& c : cases) {
        const size_t before = Said().size();
        progress.shown.clear();
        EXPECT_EQ(frame_->SaveFileAs(Header(c.file), c.folder.c_str(), c.name), c.moved) << c.what;
        EXPECT_EQ(progress.shown, std::vector<std::string>{std::string("Save As") + c.name}) << c.what;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<WvUIProgress*>(w) && w->isVisible()) << c.what;
        WvObjectHDFMeta* meta = Header(c.file)->GetMeta();
        EXPECT_EQ(meta->IsTempFile(), !c.moved) << c.what;
        EXPECT_EQ(Said().size(), before + (c.moved ? 0 : 1)) << c.what;
        if (!c.moved) {
            EXPECT_NE(Said().back().find("Save As failed"), std::string::npos) << Said().back();
            EXPECT_TRUE(std::filesystem::exists(meta->GetFullPath().GetString())) << c.what;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(temp + "/result.he5"));
    // The saved file outlives the frame; the unsaved result goes with it
    // once the user agrees.
    const platform::MessageBoxHandler previous =
        platform::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDYES; });
    frame_.reset();
    platform::SetMessageBoxHook(previous);
    EXPECT_TRUE(std::filesystem::exists(Path("kept/saved.he5")));
    EXPECT_FALSE(std::filesystem::exists(temp + "/other.he5"));
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// After Save As the image window stays its item's: opening the band again
// brings that window forward and opens no second one, its node keeps the
// open icon, and closing the file closes it.
TEST_F(FrameCommandsTest, AWindowStaysItsItemsAfterSaveAs)
{
    const std::string temp = frame_->GetTempFolder().GetString();
    std::filesystem::copy_file(Path(kL1B), temp + "/result.he5");
    CStringArray paths;
    paths.Add((temp + "/result.he5").c_str());
    ASSERT_EQ(frame_->AddDataFiles(paths, 1), 1);
    CChildFrame* window = OpenWindow(0, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(OpenWindow(0, 1), nullptr);
    ASSERT_EQ(frame_->SaveFileAs(Header(0), Dir().c_str(), "saved.he5"), 1);
    EXPECT_EQ(frame_->FindItemWindow(Item(0, 0)), window);
    EXPECT_TRUE(Item(0, 0)->IsLoaded());

    // The tree's double click on the band.
    QTreeWidgetItem* band = FileNode(0)->child(0);
    QTreeWidget* tree = frame_->GetTree();
    tree->scrollToItem(band);
    const QPoint at = tree->visualItemRect(band).center();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(CChildFrame::WindowCount(), 2);
    EXPECT_EQ(frame_->ActiveChild(), window);
    EXPECT_EQ(frame_->FindItemWindow(Item(0, 0)), window);

    QPointer<CChildFrame> watched(window);
    frame_->OnHeaderCommand(ID_CLOSE_FILE, Header(0));
    EXPECT_EQ(CChildFrame::WindowCount(), 0);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(frame_->GetTree()->topLevelItemCount(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("saved.he5")));
}

// Each tool gets the product's path as one argument, the data generator
// from an image node its image index too; a tool not installed is reported.
TEST_F(FrameCommandsTest, ToolsGetTheirArgumentVectors)
{
    const std::string odd = "two words \"q\".he5";
    Open(0, odd);
    frame_->SetProgramFolder(Dir().c_str());
    struct Case {
        const char* program;
        UINT treeId;
        bool imageNode;
        std::string args;
    };
    const Case cases[] = {
        {"WvL2Generator", ID_TREE_GENERATE_L2L3, true, "-autorun\n-" + Path(odd) + "\n"},
        {"WvDataGen", ID_TREE_DATA_GENERATOR, true, "-autorun\n-" + Path(odd) + "\n-3\n"},
        {"WvDataGen", ID_TREE_DATA_GENERATOR, false, "-autorun\n-" + Path(odd) + "\n"},
        {"WvAreaDivider", ID_TREE_DIVIDE_AREA, true, "-autorun\n-" + Path(odd) + "\n"},
        {"WvAreaDivider", ID_TREE_DIVIDE_AREA, false, "-autorun\n-" + Path(odd) + "\n"},
    };
    for (const Case& c : cases) {
        FakeTool(c.program);
        QTreeWidgetItem* node = c.imageNode ? FileNode(0)->child(3) : FileNode(0);
        if (c.imageNode)
            frame_->OnItemCommand(c.treeId == ID_TREE_GENERATE_L2L3   ? ID_TOOL_GENERATE_L2L3
                                  : c.treeId == ID_TREE_DATA_GENERATOR ? ID_TOOL_DATA_GENERATOR
                                                                       : ID_TOOL_DIVIDE_AREA,
                                  WvTreeControl::ItemOf(node));
        else
            frame_->OnHeaderCommand(c.treeId == ID_TREE_DATA_GENERATOR ? ID_TOOL_DATA_GENERATOR : ID_TOOL_DIVIDE_AREA,
                                    Header(0));
        EXPECT_EQ(ToolArgs(c.program), c.args) << c.program << (c.imageNode ? " image" : " file");
    }
    // The Tool menu starts the program alone.
    FakeTool("WvBatchProc");
    Command(ID_TOOL_BATCH)->trigger();
    EXPECT_EQ(ToolArgs("WvBatchProc"), "\n");
    // A program this installation lacks is said so.
    const size_t tools = frame_->LaunchedTools().size();
    Command(ID_TOOL_COMBINE_TIME)->trigger();
    EXPECT_EQ(frame_->LaunchedTools().size(), tools);
    ASSERT_FALSE(Said().empty());
    EXPECT_NE(Said().back().find("WvCombineTime is not installed"), std::string::npos)
        << Said().back();
}

TEST_F(FrameCommandsTest, TileWindowsPutsTheActiveOneLeft)
{
    Open();
    CChildFrame* windows[3];
    for (int band = 0; band < 3; ++band)
        ASSERT_NE(windows[band] = OpenWindow(0, band), nullptr);
    frame_->MdiArea()->setActiveSubWindow(windows[1]);
    Command(ID_TILE_WINDOWS)->trigger();
    const int w = frame_->MdiArea()->viewport()->width(), h = frame_->MdiArea()->viewport()->height();
    EXPECT_EQ(windows[1]->geometry(), QRect(0, 0, w / 2, h));
    EXPECT_EQ(windows[0]->geometry(), QRect(w / 2, 0, w / 2, h / 2));
    EXPECT_EQ(windows[2]->geometry(), QRect(w / 2, h / 2, w / 2, h / 2));

    Command(ID_CLOSE_ALL_WINDOWS)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return CChildFrame::WindowCount() == 0; }, 5000));
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(WvTreeControl::NodeIcon(FileNode(0)->child(band)), kIconImage) << band;
}

// Tile Vertically sets the windows side by side, Tile Horizontally one
// above the other, the active one first; Tile Windows with two windows tiles
// vertically.
TEST_F(FrameCommandsTest, TilingsFollowTheirNames)
{
    Open();
    CChildFrame* windows[2];
    for (int band = 0; band < 2; ++band)
        ASSERT_NE(windows[band] = OpenWindow(0, band), nullptr);
    struct Case {
        UINT id;
        // The tiles in a viewport of w x h (tabs give way to windows).
        QRect (*active)(int w, int h);
        QRect (*other)(int w, int h);
    };
    const Case cases[] = {
        {ID_WINDOW_TILE_VERT, [](int w, int h) { return QRect(0, 0, w / 2, h); },
         [](int w, int h) { return QRect(w / 2, 0, w - w / 2, h); }},
        {ID_WINDOW_TILE_HORZ, [](int w, int h) { return QRect(0, 0, w, h / 2); },
         [](int w, int h) { return QRect(0, h / 2, w, h - h / 2); }},
        {ID_TILE_WINDOWS, [](int w, int h) { return QRect(0, 0, w / 2, h); },
         [](int w, int h) { return QRect(w / 2, 0, w - w / 2, h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        frame_->MdiArea()->setActiveSubWindow(windows[1]);
        Command(c.id)->trigger();
        const int w = frame_->MdiArea()->viewport()->width(), h = frame_->MdiArea()->viewport()->height();
        EXPECT_EQ(windows[1]->geometry(), c.active(w, h));
        EXPECT_EQ(windows[0]->geometry(), c.other(w, h));
    }
}

// "File Information" of the toolbar shows the selected file's information,
// or the selected image's properties.
TEST_F(FrameCommandsTest, InformationBoxesAndSpectralProfileFollowTheNode)
{
    Open();
    struct Case {
        WvObjectTreeItem* select;  // null: the file node, selected as it opened
        QString title;
    };
    const Case cases[] = {
        {nullptr, QString("File Information - %1").arg(kL1B)},
        {Item(0, 2), "Property - [1]Band 3 Image Pixel Values"},
    };
    for (const Case& c : cases) {
        if (c.select)
            frame_->GetTree()->SelectItemByData(c.select);
        QString title, text;
        guitest::RunModal(
            [&] {
                Command(ID_FILE_INFORMATION)->trigger();
                return 0;
            },
            [&](QDialog* dialog) {
                title = dialog->windowTitle();
                text = dialog->findChild<QPlainTextEdit*>()->toPlainText();
                dialog->reject();
            });
        EXPECT_EQ(title, c.title);
        EXPECT_FALSE(text.isEmpty());
    }

    // Without an image there is no profile; an image's shows it.
    frame_->OnItemCommand(ID_SPECTRAL_PROFILE, nullptr);
    EXPECT_FALSE(frame_->GetSpectralProfile()->isVisible());
    frame_->OnItemCommand(ID_SPECTRAL_PROFILE, Item(0, 4));
    EXPECT_TRUE(frame_->GetSpectralProfile()->isVisible());
}

TEST_F(FrameCommandsTest, GeoTiffJobReportsItsEnd)
{
    Open();
    std::string said;
    UINT icon = 0;
    const platform::MessageBoxHandler previous =
        platform::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT type) {
            said = text;
            icon = type & MB_ICONMASK;
            return IDOK;
        });
    frame_->StartConvertToGeoTiff(Header(0), Path("scene.tif").c_str());
    ASSERT_EQ(frame_->GetRunningJobCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->GetRunningJobCount() == 0; }, 30000));
    platform::SetMessageBoxHook(previous);
    // Work that went well is told with the information icon.
    EXPECT_EQ(said, "Convert Geo-Tif Finished");
    EXPECT_EQ(icon, MB_ICONINFORMATION);
    const std::string info = talvtest::RunProgram({"gdalinfo", Path("scene.tif")});
    EXPECT_NE(info.find("Orthographic"), std::string::npos) << info;
    EXPECT_NE(info.find("Band 8 Image Pixel Values"), std::string::npos);

    // A file that cannot be written is reported as such.
    frame_->StartConvertToGeoTiff(Header(0), Path("gone/scene.tif").c_str());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->GetRunningJobCount() == 0; }, 30000));
    EXPECT_NE(Said().back().find("Convert Geo-Tif Failed"), std::string::npos) << Said().back();
}

TEST_F(FrameCommandsTest, TableHoldsEachIdOnceAndReachesEveryCommand)
{
    guitest::ExpectWholeCommandTable(frame_.get(), frame_->Commands());
}

TEST_F(FrameCommandsTest, AGeoTiffJobThatCannotStartSaysSoAndWritesNothing)
{
    Open();
    const std::size_t before = Said().size();
    {
        talvtest::RefusedThreadStart refused;
        frame_->StartConvertToGeoTiff(Header(0), Path("scene.tif").c_str());
        ASSERT_EQ(refused.GetRefused(), 1);
    }
    EXPECT_EQ(frame_->GetRunningJobCount(), 0);
    EXPECT_EQ(Said().size(), before + 1);
    EXPECT_FALSE(talvtest::Exists(Path("scene.tif")));
    EXPECT_TRUE(frame_->isEnabled());
}

}  // namespace
