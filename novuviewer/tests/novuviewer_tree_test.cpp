// The data-set tree over real files: roots, kinds and their images, the
// popups by image and open state, clicks turned into requests, and the
// colour range a read leaves, checked against gdalinfo -stats.
#include "NovuViewerFixture.h"

#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace {

// One sample file and the node paths to look up in it. Paths leave out the root, whose text the
// test builds, and an empty list means there is no such node to check.
struct TreeCase {
    const char* file;
    QStringList group;
    QStringList layer;  // 2-D
    QStringList stack;  // 3-D
    QStringList other;  // no layer
};

const TreeCase kTrees[] = {
    {"sample.h5", {"geophysical"}, {"geophysical", "chlor_a"}, {"geophysical", "stack"}, {"four_d"}},
    {"sample.nc", {"meta"}, {"sst"}, {"stack"}, {}},
    {"sample.hdf", {"scientific_datasets"}, {"scientific_datasets", "chl"}, {"scientific_datasets", "cube"}, {}},
};

TEST_F(NovuViewerFiles, EveryFileBecomesARootWithItsNodesAndTheirImages)
{
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.file);
        // A new frame for each file starts the open sequence afresh, so each root reads "[1]" and
        // each node reports sequence 1.
        CMainFrame frame;
        NOVUTreeControl* tree = frame.GetTree();
        ASSERT_EQ(frame.OpenFile(File(c.file).c_str()), 1);
        const QString root = QString("[1]") + c.file;
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), root);
        EXPECT_EQ(NOVUTreeControl::ImageOf(tree->topLevelItem(0)), 0);
        EXPECT_NE(NOVUTreeControl::DataSetOf(tree->topLevelItem(0)), nullptr);
        // A root carries a data set but no tree item, which is what sets it apart from the nodes
        // below it.
        EXPECT_EQ(NOVUTreeControl::TreeItemOf(tree->topLevelItem(0)), nullptr);

        // Expected image by kind: 1 for a group, 4 for a 2-D layer, 5 for a 3-D stack, 2 for a
        // node that is no layer, such as four_d. The paths are references into c, which outlives
        // the array.
        const struct {
            const QStringList& path;
            int image;
        } nodes[] = {{c.group, 1}, {c.layer, 4}, {c.stack, 5}, {c.other, 2}};
        for (const auto& node : nodes) {
            if (node.path.isEmpty())
                continue;
            QTreeWidgetItem* item = Find(tree, QStringList(root) + node.path);
            ASSERT_NE(item, nullptr) << node.path.join('/').toStdString();
            EXPECT_EQ(NOVUTreeControl::ImageOf(item), node.image) << node.path.join('/').toStdString();
            NOVUDataTreeItem* data = NOVUTreeControl::TreeItemOf(item);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetName(), node.path.last().toStdString().c_str());
            // Opening a file makes the items but no windows, so the flag stays 0 and the window
            // null until a view command.
            EXPECT_EQ(data->GetOpenFlag(), 0);
            EXPECT_EQ(data->GetWindow(), nullptr);
            EXPECT_EQ(data->GetFileOpenSequence(), 1);
        }
    }
}

TEST_F(NovuViewerFiles, PopupsFollowTheImageAndTheOpenState)
{
    CMainFrame frame;
    NOVUTreeControl* tree = frame.GetTree();
    ASSERT_TRUE(frame.OpenFile(File("sample.nc").c_str()));
    // CreatePopup works on the current item, so the item is selected first. The caller owns the
    // menu, and a null result means the item has no popup.
    auto popup = [&](const QStringList& path) {
        tree->SetCurrentItem(Find(tree, path));
        return std::unique_ptr<QMenu>(tree->CreatePopup());
    };
    // Finds an action by its object name, the command number as text. A missing action also counts
    // as disabled, so a false result alone does not prove that the action exists.
    auto enabled = [](QMenu* menu, const char* id) {
        auto* action = menu->findChild<QAction*>(id);
        return action && action->isEnabled();
    };

    const auto root = popup({"[1]sample.nc"});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->title(), "DataSet");
    EXPECT_TRUE(enabled(root.get(), "32929"));
    EXPECT_FALSE(popup({"[1]sample.nc", "meta"})) << "a group has no popup";

    const QStringList layer{"[1]sample.nc", "sst"};
    const auto closed = popup(layer);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->title(), "DataImagePopup");
    EXPECT_TRUE(enabled(closed.get(), "32918"));
    EXPECT_TRUE(enabled(closed.get(), "32917"));
    EXPECT_FALSE(enabled(closed.get(), "57602"));

    // Calling the handler directly opens the window without a click. The popup is then built
    // again, and 32918 and 57602 have swapped states while 32917 stays enabled.
    frame.OnItemCommand(ID_NOVU_VIEW, NOVUTreeControl::TreeItemOf(Find(tree, layer)));
    const auto open = popup(layer);
    EXPECT_FALSE(enabled(open.get(), "32918"));
    EXPECT_TRUE(enabled(open.get(), "32917"));
    EXPECT_TRUE(enabled(open.get(), "57602"));
    // "Close" closes the node's window.
    tree->OnWindowClose();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    // CChildFrame::closeEvent clears this pointer itself, so the result does not depend on when
    // the window is deleted.
    EXPECT_EQ(NOVUTreeControl::TreeItemOf(Find(tree, layer))->GetWindow(), nullptr);
}

TEST_F(NovuViewerFiles, DoubleClicksAskForAViewOfNodesOnly)
{
    CMainFrame frame;
    NOVUTreeControl* tree = frame.GetTree();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenFile(File("sample.nc").c_str()));
    // An item under a collapsed parent has an empty visualItemRect, so the tree is expanded before
    // click positions are taken.
    tree->expandAll();
    QSignalSpy requests(tree, &NOVUTreeControl::ItemCommand);
    // The events go to the viewport because visualItemRect is in its coordinates. The position is
    // worked out anew on each call.
    auto doubleClick = [&](const QStringList& path) {
        const QPoint at = tree->visualItemRect(Find(tree, path)).center();
        guitest::SendMouse(tree->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        guitest::SendMouse(tree->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
        guitest::SendMouse(tree->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    };
    doubleClick({"[1]sample.nc", "sst"});
    // The signal also reaches CMainFrame::OnItemCommand, connected in the frame's constructor, so
    // one request also yields one window.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toUInt(), ID_NOVU_VIEW);
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1) << "the frame opened the layer";
    doubleClick({"[1]sample.nc"});
    // The spy is not cleared between clicks, so a count still at 1 means that the root sent
    // nothing. The click still makes the root current.
    EXPECT_EQ(requests.count(), 1) << "a root is no node";
    EXPECT_EQ(tree->GetCurrentItem(), Find(tree, {"[1]sample.nc"}));
}

TEST_F(NovuViewerFiles, EachReadSetsTheColourRangeToTheValuesGdalFinds)
{
    struct Case {
        const char* file;
        QStringList path;
        std::string gdalName;
    };
    // Each case names one variable twice: by its path in the tree, root first, and by the
    // subdataset name that gdalinfo takes.
    const Case cases[] = {
        {"sample.nc", {"[1]sample.nc", "sst"}, "NETCDF:\"" + File("sample.nc") + "\":sst"},
        {"sample.h5", {"[1]sample.h5", "geophysical", "chlor_a"}, "HDF5:\"" + File("sample.h5") + "\"://geophysical/chlor_a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string info = talvtest::RunProgram({"gdalinfo", "-stats", c.gdalName});
        // Reads the number right after the key; strtod stops at the first character that cannot
        // belong to it. A missing key fails the test and gives 0.0, so npos is never used as an
        // offset.
        auto stat = [&](const char* key) {
            const size_t at = info.find(key);
            EXPECT_NE(at, std::string::npos) << key;
            return at == std::string::npos ? 0.0 : std::strtod(info.c_str() + at + std::strlen(key), nullptr);
        };
        CMainFrame frame;
        ASSERT_TRUE(frame.OpenFile(File(c.file).c_str()));
        NOVUDataTreeItem* item = NOVUTreeControl::TreeItemOf(Find(frame.GetTree(), c.path));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetColorTable()->GetMin(0), 0.0f);
        // The first pass ends by setting the minimum to -5, so the second passes only if ReadData
        // sets the range again and does not keep the old one.
        for (int read = 0; read < 2; ++read) {
            long rank = 0, layers = 0, height = 0, width = 0;
            int precision = 0;
            std::unique_ptr<double[]> values(item->ReadData(rank, layers, height, width, precision));
            ASSERT_TRUE(values);
            EXPECT_FLOAT_EQ(item->GetColorTable()->GetMin(0), static_cast<float>(stat("STATISTICS_MINIMUM=")));
            EXPECT_FLOAT_EQ(item->GetColorTable()->GetMax(0), static_cast<float>(stat("STATISTICS_MAXIMUM=")));
            EXPECT_EQ(item->GetColorTable()->IsAutoRange(), 0);
            item->GetColorTable()->SetMin(-5.0f);
        }
    }
}

}  // namespace
