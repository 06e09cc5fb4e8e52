// A grid window over a stand-in host: what it asks the host and what it
// does with the answer when it closes, lets go of its item and goes. The
// tree over a stand-in place for its windows.
#include "EditorFixture.h"

#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfItem.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

namespace {

class StandInHost : public CWvDataGenViewHost {
public:
    CWvDataGenView* FindItemFrame(const WvHdfItem* item, const CWvDataGenView* except) const override
    {
        asked.emplace_back(item, except);
        return elsewhere;
    }
    void SetItemBold(const WvHdfItem* item, bool bold) override { bolds.emplace_back(item, bold); }
    void RemoveChildFrame(CWvDataGenView* frame) override { removed.push_back(frame); }

    // The answer to every FindItemFrame.
    CWvDataGenView* elsewhere = nullptr;
    mutable std::vector<std::pair<const WvHdfItem*, const CWvDataGenView*>> asked;
    std::vector<std::pair<const WvHdfItem*, bool>> bolds;
    std::vector<const CWvDataGenView*> removed;
};

class ViewHostTest : public EditorFixture {
protected:
    // The values of field n of a fixture file, read as the tree reads them
    // for a window; the file stays open in the frame's tree.
    WvHdfItem* ReadField(int n)
    {
        const std::string path = Make("scene.he5");
        if (!m_frame->OpenDataFile(path.c_str()))
            return nullptr;
        WvHdfItem* item = WvMainTreeCtrl::ItemOf(m_frame->Tree()->FindGridItem("scene.he5", n));
        if (!item || !item->ReadData(item->GetOwner()->GetFullPath(), 1, CPoint(0, 0), CSize(0, 0)))
            return nullptr;
        return item;
    }
};

}  // namespace

TEST_F(ViewHostTest, TheHostDecidesWhetherClosingAsksAndTheValuesStay)
{
    static const struct {
        bool shownElsewhere;
        size_t questions;
        bool closed;
        bool valuesKept;
        bool unbolded;
    } kCases[] = {
        // The last window asks (the default answer, Cancel, keeps it open)
        // and lets the values go; another window keeps them and asks nothing.
        {false, 1, false, false, true},
        {true, 0, true, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shownElsewhere);
        WvHdfItem* item = ReadField(0);
        ASSERT_NE(item, nullptr);
        StandInHost host;
        CWvDataGenDoc document;
        auto view = std::make_unique<CWvDataGenView>(&document, &host);
        CWvDataGenView other(&document, nullptr);
        host.elsewhere = c.shownElsewhere ? &other : nullptr;
        ASSERT_EQ(view->SetItem(item), 1);
        document.SetTitleName("CHL");
        document.SetModified(1);
        view->show();

        guitest::MessageBoxRecorder boxes;
        EXPECT_EQ(view->close(), c.closed);
        EXPECT_EQ(boxes.texts().size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(boxes.texts().front(), "Save changes to CHL *?");
        }
        ASSERT_FALSE(host.asked.empty());
        EXPECT_EQ(host.asked.back(), std::make_pair(static_cast<const WvHdfItem*>(item),
                                                    static_cast<const CWvDataGenView*>(view.get())));

        document.SetModified(0);
        const CWvDataGenView* gone = view.get();
        view.reset();
        EXPECT_EQ(item->GetData() != nullptr, c.valuesKept);
        EXPECT_EQ(host.removed, std::vector<const CWvDataGenView*>{gone});
        EXPECT_EQ(host.bolds.size(), c.unbolded ? 1u : 0u);
        if (c.unbolded) {
            EXPECT_EQ(host.bolds.front(), std::make_pair(static_cast<const WvHdfItem*>(item), false));
        }
        ASSERT_EQ(m_frame->Tree()->CloseAllFiles(), 1);
    }
}

// A window without a host is the only window of its values.
TEST_F(ViewHostTest, WithoutAHostTheWindowIsTheLast)
{
    WvHdfItem* item = ReadField(0);
    ASSERT_NE(item, nullptr);
    CWvDataGenDoc document;
    {
        CWvDataGenView view(&document, nullptr);
        ASSERT_EQ(view.SetItem(item), 1);
    }
    EXPECT_EQ(item->GetData(), nullptr);
}

// The tree puts the windows it opens where it is told, and opens none
// before it is told where.
TEST_F(ViewHostTest, TheTreeShowsItsWindowsInThePlaceItIsGiven)
{
    const std::string path = Make("scene.he5");
    std::unique_ptr<WvHdfBase> model = CMainFrame::CreateHdfObject(WvHdfBase::ReadVEXADataType(path.c_str()));
    ASSERT_TRUE(model->OnOpenHdf(path.c_str(), 0));
    QMdiArea area;
    WvMainTreeCtrl tree;
    ASSERT_EQ(tree.AddHdfFile(model), 1);
    QTreeWidgetItem* chl = tree.FindGridItem("scene.he5", 0);
    ASSERT_NE(chl, nullptr);
    EXPECT_EQ(tree.OpenItemView(chl), nullptr);

    std::vector<CWvDataGenView*> added, activated;
    tree.SetViewPlace({[&](CWvDataGenDoc* document, WvHdfItem* item) {
                           auto* view = new CWvDataGenView(document, &tree);
                           EXPECT_EQ(view->SetItem(item), 1);
                           added.push_back(view);
                           document->setParent(&area);
                           area.addSubWindow(view);
                           return view;
                       },
                       [&](CWvDataGenView* view) { activated.push_back(view); }});
    CWvDataGenView* view = tree.OpenItemView(chl);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(added, std::vector<CWvDataGenView*>{view});
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(view->GetItem(), WvMainTreeCtrl::ItemOf(chl));
    EXPECT_EQ(tree.OpenItemView(chl), view);
    EXPECT_EQ(activated, std::vector<CWvDataGenView*>{view});
    EXPECT_EQ(added.size(), 1u);
}
