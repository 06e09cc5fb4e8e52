// Documents, views and the MDI frame: changes reach the views, the frame
// owns the documents while a view shows them, the commands follow the
// active document.
#include "WvCommonCtrl/WvDocument.h"
#include "WvCommonCtrl/WvMdiFrame.h"
#include "WvCommonCtrl/WvView.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

namespace {

// Drives one document and two views through a frame: open, show, announce a change, then close the
// views one after the other. The stubs make each step visible, as the document refuses paths
// ending in ".bad" and the view records the hints it receives. Command states and the document's
// deletion are waited for through the event loop, so they need not be settled when a call returns.
class TextDocument : public WvDocument {
public:
    QString text;

protected:
    bool OnOpen(const QString& path) override
    {
        // Refusing before text is set keeps a failed open from changing the content.
        if (path.endsWith(".bad"))
            return false;
        text = "read " + path;
        return true;
    }
};

class TextView : public WvView {
public:
    using WvView::WvView;
    std::vector<int> hints;

protected:
    void OnUpdate(int hint) override { hints.push_back(hint); }
};

}  // namespace

TEST(DocumentView, ChangesReachViewsAndTheFrameOwnsDocuments)
{
    guitest::App();
    WvMdiFrame frame;
    // The document is tested before IsModified, since the frame starts with no active document.
    frame.SetCommands({{"ID_FILE_CLOSE", "&Close", "Close.", {}, {}, "&File", 0,
                        [&] { frame.MdiArea()->closeActiveSubWindow(); },
                        [&] { return frame.ActiveDocument() != nullptr; }},
                       {"ID_FILE_SAVE", "&Save", "Save.", {}, {}, "&File", 1, [] {},
                        [&] { return frame.ActiveDocument() && frame.ActiveDocument()->IsModified(); }}});
    QAction* close = frame.Commands()->Action("ID_FILE_CLOSE");
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(frame.MdiArea()->viewMode(), QMdiArea::TabbedView);

    auto* doc = new TextDocument;
    EXPECT_FALSE(doc->Open("/x/y.bad"));
    EXPECT_EQ(doc->Title(), "Untitled");
    ASSERT_TRUE(doc->Open("/x/scene.he5"));
    EXPECT_EQ(doc->Title(), "scene.he5");
    auto* first = new TextView(doc);
    auto* second = new TextView(doc);
    frame.show();
    QMdiSubWindow* sub = frame.AddView(first);
    frame.AddView(second);
    EXPECT_EQ(sub->windowTitle(), "scene.he5");
    // Two views of one document register it once.
    EXPECT_EQ(frame.Documents().size(), 1);
    EXPECT_EQ(doc->ViewCount(), 2);

    EXPECT_TRUE(QTest::qWaitFor([&] { return close->isEnabled(); }, 2000));
    // A change the document announces refreshes the commands once.
    QAction* save = frame.Commands()->Action("ID_FILE_SAVE");
    EXPECT_FALSE(save->isEnabled());
    doc->SetModified(true);
    doc->NotifyChanged(7);
    // One entry proves that neither adding the views nor SetModified sent a hint of its own.
    EXPECT_EQ(first->hints, std::vector<int>{7});
    EXPECT_EQ(second->hints, std::vector<int>{7});
    EXPECT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }, 2000));
    EXPECT_EQ(frame.ActiveView(), second);

    // The document stays while a view shows it and goes with the last one.
    QPointer<WvDocument> alive(doc);
    // The second view is active, so it closes first.
    close->trigger();
    QTest::qWait(50);
    EXPECT_TRUE(alive);
    EXPECT_EQ(doc->ViewCount(), 1);
    // Activated explicitly, so that the command closes the remaining view whatever the area made
    // active.
    frame.MdiArea()->setActiveSubWindow(sub);
    close->trigger();
    // From here doc dangles; only the QPointer may be asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    EXPECT_TRUE(frame.Documents().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !close->isEnabled(); }, 2000));
}
