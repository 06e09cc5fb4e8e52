// The wizards under test: the main window (settings, the view the wizards
// report to), the program's temporary files, stub children and small
// product files written by h5py.
#pragma once

#include "stub_children.h"

#include "CMainFrame.h"
#include "WvBatchProcApp.h"
#include "WvDlgRunFrame.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"

#include "WvUtil/WvListCtrl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace wizards {

// SetUp builds the app and then the frame, and TearDown undoes this in reverse after deleting the
// wizards. Make creates the wizards without a parent, so the fixture has to delete them.
class WizardTest : public stubs::StubChildrenTest {
protected:
    void SetUp() override
    {
        StubChildrenTest::SetUp();
        guitest::App();
        m_app = std::make_unique<WvBatchProcApp>();
        // No temp-file maker is passed here, so wizards opened through this frame's commands get
        // an empty one. Those from Make use m_app instead.
        m_frame = std::make_unique<CMainFrame>(CString(Path("settings").c_str()));
        std::filesystem::create_directories(Dir() / "out");
        std::filesystem::create_directories(Dir() / "in");
    }

    void TearDown() override
    {
        // The wizards go first because the maker given to some of them calls into m_app. A wizard
        // that is already gone has left its QPointer null, and deleting null does nothing.
        for (const QPointer<WvDlgRunFrame>& wizard : m_wizards)
            delete wizard.data();
        m_frame.reset();
        m_app.reset();
    }

    template <class W>
    W* Make()
    {
        W* wizard = nullptr;
        // Chosen at compile time: a type that can be built from a TempFileMaker gets one backed by
        // m_app, and the others are default-constructed.
        if constexpr (std::is_constructible_v<W, WvDlgRunFrame::TempFileMaker>)
            wizard = new W([this](const char* prefix) { return m_app->MakeTempFile(prefix); });
        else
            wizard = new W;
        wizard->SetProgramFolder(Bin().c_str());
        wizard->SetWorkPath(Work().c_str());
        m_wizards.emplace_back(wizard);
        return wizard;
    }

    std::string Work() const { return Path("out"); }
    std::string In(const std::string& name) const { return Path("in/" + name); }

    // Product files: {name in "in", sub-type, scan time UTC, images}.
    struct Product {
        std::string name;
        int subType;
        std::string scan = "2011-04-01T03:05:00";
        int images = 3;
    };
    void MakeProducts(const std::vector<Product>& products) const
    {
        std::vector<std::string> specs;
        // One spec per product, fields joined by "|": the path of "a.h5" in the "in" folder with
        // sub-type 2 and the defaults ends in "/in/a.h5|2|2011-04-01T03:05:00|3".
        for (const Product& p : products)
            specs.push_back(In(p.name) + "|" + std::to_string(p.subType) + "|" + p.scan + "|" +
                            std::to_string(p.images));
        ASSERT_EQ(talvtest::RunPython(PRODUCTS_FIXTURE, specs), 0);
    }

    static CStringArray Paths(const std::vector<std::string>& paths)
    {
        CStringArray out;
        for (const std::string& path : paths)
            out.Add(path.c_str());
        return out;
    }

    static void Start(WvDlgRunFrame* wizard)
    {
        wizard->OnStart();
        // A failed ASSERT leaves only Start, not the calling test, which goes on with its next
        // statement.
        ASSERT_TRUE(WaitIdle(wizard));
    }

    // A start that shows one box holding text, tried with someone's file at
    // existing (or none where ""): declined, the file keeps every byte;
    // then, where there is a file, agreed to. ran(agree) checks what the
    // start ran.
    void ExpectOneBoxPerStart(const std::function<void()>& start, const std::string& existing, const char* text,
                              const std::function<void(bool agree)>& ran)
    {
        if (!existing.empty())
            talvtest::WriteText(existing, "someone's own file");
        // Declining comes first, while the file still holds the known text to compare with. With
        // existing "" only the declined pass runs.
        for (const bool agree : {false, true}) {
            if (agree && existing.empty())
                continue;
            // Clears what the previous pass recorded, so that ran(agree) judges this start alone.
            ResetCalls();
            std::vector<std::string> texts;
            if (agree) {
                talvtest::AnswerYes boxes;
                start();
                texts = boxes.texts();
            } else {
                guitest::MessageBoxRecorder boxes;
                start();
                texts = boxes.texts();
                if (!existing.empty()) {
                    EXPECT_EQ(talvtest::ReadText(existing), "someone's own file");
                }
            }
            // Exactly one box is required before texts[0] is read. Otherwise the helper returns
            // here, without calling ran.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(text), std::string::npos) << texts[0];
            ran(agree);
        }
    }

    // Pumps the event loop in slices of at most 20 ms until no child runs or ms has passed. One
    // more pass then delivers events still queued when the count reached zero. The result is false
    // if children are still running after that.
    static bool WaitIdle(WvDlgRunFrame* wizard, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (wizard->GetRunningCount() != 0 && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return wizard->GetRunningCount() == 0;
    }

    static std::vector<std::string> Column(const WvDlgRunFrame* wizard, int column)
    {
        std::vector<std::string> out;
        for (int row = 0; row < wizard->List()->GetItemCount(); ++row)
            out.push_back(wizard->List()->GetItemText(row, column).GetString());
        return out;
    }

    static std::vector<std::string> Statuses(const WvDlgRunFrame* wizard)
    {
        return Column(wizard, wizard->StatusColumn());
    }

    // Cells of column whose text the column cuts.
    static std::vector<std::string> CutCells(const WvDlgRunFrame* wizard, int column)
    {
        std::vector<std::string> cut;
        WvListCtrl* list = wizard->List();
        // A cell counts as cut when its size hint is wider than the column: a hint of 120 in a
        // column of 100 is reported, one of exactly 100 is not.
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->sizeHintForIndex(list->model()->index(row, column)).width() > list->columnWidth(column))
                cut.push_back(list->GetItemText(row, column).GetString());
        return cut;
    }

    static void Select(WvDlgRunFrame* wizard, std::initializer_list<int> rows)
    {
        // Clearing first makes rows the whole selection. Each row must exist, since the item is
        // used without a null check.
        wizard->List()->clearSelection();
        for (int row : rows)
            wizard->List()->topLevelItem(row)->setSelected(true);
    }

    // The user's lock of observation runs stays in the test's folder.
    talvtest::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", Dir().string()};
    std::unique_ptr<WvBatchProcApp> m_app;
    std::unique_ptr<CMainFrame> m_frame;
    // Weak pointers only: destroying this vector frees no wizard, which is why TearDown deletes
    // them explicitly.
    std::vector<QPointer<WvDlgRunFrame>> m_wizards;
};

}  // namespace wizards
