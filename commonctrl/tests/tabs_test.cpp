// The tab control whose pages cover it: adding, switching (with the page
// notifications and the remembered focus), removing with ownership, ids and
// titles; and a parameter page that saves its record's file (read back by
// configparser) and reads it again.
#include "WvCommonCtrl/CTabCtrlSSLNone.h"
#include "WvCommonCtrl/CTabPageSSLParm.h"

#include "WvParm/WvDataParmCHL.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Records the page notifications as "<name> <index> <id>".
class RecordingTabs : public CTabCtrlSSLNone {
public:
    // Entries stand in call order. A test that checks one step clears the list first, or the init
    // entries from adding the pages would stand ahead of it.
    std::vector<std::string> calls;

protected:
    // Note returns void, so the comma operator lets one return statement record the call and still
    // answer TRUE.
    BOOL OnInitPage(int index, int id) override { return Note("init", index, id), TRUE; }
    void OnActivatePage(int index, int id) override { Note("activate", index, id); }
    void OnDeactivatePage(int index, int id) override { Note("deactivate", index, id); }
    void OnDestroyPage(int index, int id) override { Note("destroy", index, id); }

private:
    void Note(const char* what, int index, int id)
    {
        calls.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(id));
    }
};

// A page with two edits, so the focus can be somewhere on it.
class EditPage : public CTabPageSSLParm {
public:
    EditPage()
    {
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        // Both edits would otherwise lie at (0, 0). Moving this one down makes first the topmost,
        // which the focus check on page B relies on.
        second->move(0, 30);
    }
    QLineEdit* first;
    QLineEdit* second;
};

// The window owns the control through Qt's parent link, so tabs needs no delete here. A test may
// still delete it early, because a QObject takes itself out of its parent's children.
struct Shown {
    QWidget window;
    RecordingTabs* tabs = new RecordingTabs;

    Shown()
    {
        // Parented before show(), so the control appears with the window; a child added to a
        // window already shown would need its own show().
        tabs->setParent(&window);
        tabs->setGeometry(10, 10, 300, 200);
        window.resize(400, 300);
        window.show();
        // A fatal ASSERT cannot stand in a constructor, so a failed wait is recorded and the test
        // body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(TabControlTest, PagesCoverTheControlAndTheFirstIsShown)
{
    Shown shown;
    EditPage a, b;
    EXPECT_EQ(shown.tabs->AddSSLPage("A", 100, &a), 0);
    EXPECT_EQ(shown.tabs->AddSSLPage("B", 200, &b), 1);
    EXPECT_EQ(shown.tabs->AddSSLPage("C", 300, 51), 2);
    // The cast picks the page overload, since the third argument may also be a template number or
    // a template name.
    EXPECT_EQ(shown.tabs->AddSSLPage("none", 400, static_cast<CTabPageSSLParm*>(nullptr)), -1);
    EXPECT_EQ(shown.tabs->GetSSLPageCount(), 3) << "a null page leaves no tab";
    EXPECT_EQ(shown.tabs->calls, (std::vector<std::string>{"init 0 100", "init 1 200", "init 2 300"}));
    EXPECT_EQ(a.GetTabIndex(), 100);
    EXPECT_EQ(shown.tabs->GetSSLPage(2)->objectName(), "IDD_51");
    EXPECT_EQ(shown.tabs->GetSSLActivePage(), 0);
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(a.geometry(), QRect(0, 0, 300, 200)) << "the tabs are covered too";
    EXPECT_EQ(shown.tabs->GetSSLPage(3), nullptr);
    EXPECT_EQ(shown.tabs->GetSSLPage(-1), nullptr);
}

TEST(TabControlTest, SwitchingTellsThePagesAndGivesBackTheirFocus)
{
    Shown shown;
    EditPage a, b;
    shown.tabs->AddSSLPage("A", 100, &a);
    shown.tabs->AddSSLPage("B", 200, &b);
    shown.tabs->calls.clear();
    // The second edit is used on purpose: a newly shown page gives the focus to its top child, so
    // finding it on first later would not prove that it was remembered.
    a.second->setFocus();
    // Focus moves through the event loop, so the test waits for it; the rest means nothing unless
    // A really had the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == a.second; }));

    // The user picks tab B: the pages are told; A's focus is remembered.
    shown.tabs->setCurrentIndex(1);
    EXPECT_EQ(shown.tabs->calls, (std::vector<std::string>{"deactivate 0 100", "activate 1 200"}));
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.geometry(), QRect(0, 0, 300, 200));
    // B has had no focus to remember yet, so it falls to the edit at the top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == b.first; })) << "B's top child";

    // Back by program: no notifications, and A's edit has the focus again.
    shown.tabs->calls.clear();
    EXPECT_TRUE(shown.tabs->ActivateSSLPage(0));
    EXPECT_TRUE(shown.tabs->calls.empty());
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == a.second; }));
    EXPECT_TRUE(shown.tabs->ActivateSSLPage(0)) << "the current one";
    EXPECT_FALSE(shown.tabs->ActivateSSLPage(2));
    EXPECT_FALSE(shown.tabs->ActivateSSLPage(-1));
}

TEST(TabControlTest, RemovingMovesToANeighbourAndDeletesOnlyItsOwnPages)
{
    Shown shown;
    // A QPointer turns null when its object is deleted, so ownership can be checked after a
    // removal without touching a dead page.
    QPointer<EditPage> mine = new EditPage;
    shown.tabs->AddSSLPage("A", 100, mine.data());
    shown.tabs->AddSSLPage("B", 200, 52);
    shown.tabs->AddSSLPage("C", 300, "IDD_PARM");
    QPointer<QWidget> made = shown.tabs->GetSSLPage(2);
    // The tab to be removed is made the current one, so the control has to choose a successor.
    ASSERT_TRUE(shown.tabs->ActivateSSLPage(2));
    shown.tabs->calls.clear();

    EXPECT_TRUE(shown.tabs->RemoveSSLPage(2));
    // The move to the neighbour adds no activate entry: the removed page's destroy is the whole
    // record.
    EXPECT_EQ(shown.tabs->calls, std::vector<std::string>{"destroy 2 300"});
    EXPECT_TRUE(made.isNull()) << "made from a template: deleted";
    EXPECT_EQ(shown.tabs->GetSSLActivePage(), 1) << "the last tab removed: the one before it";
    EXPECT_TRUE(shown.tabs->GetSSLPage(1)->isVisible());

    ASSERT_TRUE(shown.tabs->ActivateSSLPage(0));
    EXPECT_TRUE(shown.tabs->RemoveSSLPage(0));
    ASSERT_FALSE(mine.isNull()) << "the caller's page stays the caller's";
    // The page comes back without a parent, so nothing else deletes it and the test does so at its
    // end.
    EXPECT_EQ(mine->parentWidget(), nullptr);
    EXPECT_EQ(shown.tabs->GetSSLActivePage(), 0) << "the next one, now first";
    EXPECT_EQ(shown.tabs->GetSSLPageID(0), 200);

    EXPECT_TRUE(shown.tabs->RemoveSSLPage(0));
    EXPECT_EQ(shown.tabs->GetSSLPageCount(), 0);
    EXPECT_EQ(shown.tabs->GetSSLActivePage(), -1) << "the only tab removed: nothing active";
    EXPECT_FALSE(shown.tabs->RemoveSSLPage(0));

    // Destruction deletes its own pages and hands the callers' back.
    QPointer<EditPage> kept = new EditPage;
    shown.tabs->AddSSLPage("K", 1, kept.data());
    shown.tabs->AddSSLPage("T", 2, 53);
    QPointer<QWidget> owned = shown.tabs->GetSSLPage(1);
    delete shown.tabs;
    EXPECT_TRUE(owned.isNull());
    ASSERT_FALSE(kept.isNull());
    delete kept.data();
    delete mine.data();
}

TEST(TabControlTest, IdsAndTitles)
{
    Shown shown;
    shown.tabs->AddSSLPage("first", 7, 1);
    shown.tabs->AddSSLPage("second", 8, 2);
    shown.tabs->AddSSLPage("third", 7, 3);
    EXPECT_EQ(shown.tabs->GetSSLPageIndex(7), 0) << "an id used twice: the first tab";
    EXPECT_EQ(shown.tabs->GetSSLPageIndex(9), -1);
    // The setter returns the id it replaces: tab 1 had 8 and now answers to 9, which was unknown a
    // line earlier.
    EXPECT_EQ(shown.tabs->SetSSLPageID(1, 9), 8);
    EXPECT_EQ(shown.tabs->GetSSLPageIndex(9), 1);
    // With three tabs, index 3 is one past the end, and -1 stands for "no earlier id".
    EXPECT_EQ(shown.tabs->SetSSLPageID(3, 1), -1);
    EXPECT_EQ(shown.tabs->GetSSLPageID(-1), -1);
    CString title;
    EXPECT_TRUE(shown.tabs->SetSSLPageTitle(2, "renamed"));
    EXPECT_TRUE(shown.tabs->GetSSLPageTitle(2, title));
    EXPECT_STREQ(title.GetString(), "renamed");
    EXPECT_FALSE(shown.tabs->SetSSLPageTitle(3, "x"));
    EXPECT_FALSE(shown.tabs->GetSSLPageTitle(3, title));
}

// ---- a parameter page ----

class ChlPage : public CTabPageSSLParm {
public:
    // The page is given a bare pointer, so the tests declare the record first and it outlives the
    // page.
    explicit ChlPage(WvDataParm* record) { m_pParm = record; }
};

class ParmPage : public talvtest::TempFolderTest {
protected:
    talvtest::TempFolder m_scratch{"talv-oracle-"};
};

TEST_F(ParmPage, SavesItsRecordAndReadsItBack)
{
    const std::string path = Path("L2ParameterCHL.ini");
    WvDataParmCHL record(0);
    ChlPage page(&record);
    // SetData carries the record's values into the page, and GetData carries the page's fields
    // back. GetData runs before SaveFile so that the record holds the edited title and version
    // when the file is written.
    EXPECT_TRUE(page.SetData());
    EXPECT_FLOAT_EQ(page.GetVersion(), record.GetVersion());
    page.SetVersion(3.5f);
    page.SetTitle("Chlorophyll, spring");
    page.SetAuthor("ocean team");
    page.SetDescription("OC4 from the new campaign");
    EXPECT_TRUE(page.GetData());
    ASSERT_TRUE(page.SaveFile(path.c_str()));

    // The file as configparser reads it.
    const std::string script = R"(
import configparser, sys
parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.read(sys.argv[2], encoding='utf-8')
info = parser['FILE_INFO']
with open(sys.argv[1], 'w') as out:
    out.write('%s|%s|%s|%g' % (info['TITLE'], info['AUTHOR'], info['DESCRIPTION'], float(info['VERSION'])))
)";
    std::string fields;
    // The script gets its output path as argv[1] and the saved file as argv[2]. Without
    // interpolation a percent sign stays literal, strict=False tolerates repeated keys, and %g
    // prints the version as 3.5 however many digits the file holds.
    ASSERT_EQ(talvtest::RunPythonText(m_scratch, script, {path}, &fields), 0);
    EXPECT_EQ(fields, "Chlorophyll, spring|ocean team|OC4 from the new campaign|3.5");

    // Another record over the same file, read through its page.
    WvDataParmCHL other(path.c_str(), 0);
    ChlPage reader(&other);
    // Spoils the title in memory, so the right one below can only come from reading the file
    // again.
    other.SetTitle("stale");
    ASSERT_TRUE(reader.ReadFile("ignored: the record's own path is read"));
    ASSERT_TRUE(reader.SetData());
    EXPECT_STREQ(reader.GetTitle().GetString(), "Chlorophyll, spring");
    EXPECT_STREQ(reader.GetAuthor().GetString(), "ocean team");
    EXPECT_STREQ(reader.GetDescription().GetString(), "OC4 from the new campaign");
    EXPECT_FLOAT_EQ(reader.GetVersion(), 3.5f);
}

TEST_F(ParmPage, WithoutARecordFilesFailAndDataPasses)
{
    CTabPageSSLParm page;
    page.SetTitle("kept");
    // With no record to exchange with, both directions report success and leave the page's fields
    // as they were.
    EXPECT_TRUE(page.SetData());
    EXPECT_TRUE(page.GetData());
    EXPECT_STREQ(page.GetTitle().GetString(), "kept");
    EXPECT_FALSE(page.SaveFile(Path("x.ini").c_str()));
    EXPECT_FALSE(page.ReadFile(Path("x.ini").c_str()));
    EXPECT_FALSE(talvtest::Exists(Path("x.ini")));
}

}  // namespace
