// "Run Divide": the rows it offers, its check, and the division it runs
// from the view, values read back by h5dump against the planted ones; a
// failed division is reported as a failure, never as "OK".
#include "AreaDividerFixture.h"

#include "WvUIRunDivide.h"

#include "WvParm/WvDataParmDP.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>

namespace {

using namespace areatest;

std::vector<std::string> Rows(const RunDivideData& data)
{
    std::vector<std::string> rows;
    for (const RunDivideRow& row : data.rows)
        rows.push_back(std::string(row.name.GetString()) + "|" + row.path.GetString());
    return rows;
}

TEST(RunDivideDialogTest, RowsAndTheirCheck)
{
    guitest::App();
    WvDataParmDP areas(0);
    areas.ClearList();
    areas.AddParameter("North", 1, 0, 0, 10, 10);
    areas.AddParameter("South", 2, 0, 20, 10, 30);
    CArray<int, const int&> bands;
    bands.Add(18);

    // Beside the opened file, one per area in the record's order.
    WvUIRunDivide all("/data/L2/x.he5", 2, &areas, CString());
    all.SetRunInfo("/data/L2", "x.he5", bands);
    EXPECT_EQ(Rows(all.GetData()),
              (std::vector<std::string>{"North|/data/L2/x_North.he5", "South|/data/L2/x_South.he5"}));
    // A batch entry's one file, whatever the record holds.
    WvUIRunDivide batch("/data/L2/x.he5", 2, &areas, "/out/entry.he5");
    batch.SetRunInfo("/data/L2", "x.he5", bands);
    EXPECT_EQ(Rows(batch.GetData()), (std::vector<std::string>{"Area #1|/out/entry.he5"}));

    const struct {
        std::vector<RunDivideRow> rows;
        const char* message;
    } cases[] = {
        {{{"North", "/a.he5"}, {"South", "/b.he5"}}, ""},
        {{{"North", "/a.he5"}, {"South", ""}}, "Please Select South path"},
        {{{"North", ""}, {"South", ""}}, "Please Select North path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(all.Validate(RunDivideData{c.rows}).toStdString(), c.message);
}

// Two areas divided from the view: each file holds its rectangle of every
// band; "OK" follows. Cancel while the division runs is refused.
TEST_F(AreaDividerTest, RunDivideWritesEveryAreaThenOK)
{
    Open();
    Areas()->AddArea(0, 0, 9, 4);
    Areas()->AddArea(100, 80, kWidth - 1, kHeight - 1);
    std::vector<std::string> rows;
    const int result = guitest::RunModal([&] { return View()->RunDivide(CString()); }, [&](QDialog* dialog) {
        auto* run = qobject_cast<WvUIRunDivide*>(dialog);
        ASSERT_NE(run, nullptr);
        rows = Rows(run->GetData());
        dialog->findChild<QPushButton*>("IDOK")->click();
        EXPECT_TRUE(run->IsRunning());
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_EQ(result, 1);
    const std::string base = Dir().string() + "/ARDE_VEXA_L2A_GA_20071018030000_";
    ASSERT_EQ(rows, (std::vector<std::string>{"Area #1|" + base + "Area #1.he5", "Area #2|" + base + "Area #2.he5"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Still Process Running", "OK"}));

    const struct {
        std::string file;
        int left, top, right, bottom;
    } outputs[] = {{base + "Area #1.he5", 0, 0, 9, 4}, {base + "Area #2.he5", 100, 80, kWidth - 1, kHeight - 1}};
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.file);
        for (int k = 0; k < 2; ++k) {
            const std::string field = k == 0 ? "CHL Image Pixel Values" : "TSS Image Pixel Values";
            for (auto [x, y] : {std::pair{o.left, o.top}, std::pair{o.right, o.bottom}})
                EXPECT_EQ(H5Value(m_folder, o.file, field, x - o.left, y - o.top), Value(k, x, y)) << field;
        }
    }
}

// A division that cannot write one of its files: that file is not there,
// the failure and its reason are shown, and no "OK". (A name too long for
// the file system passes the check made before the run.)
TEST_F(AreaDividerTest, FailedDivisionIsReportedNotOK)
{
    Open();
    Areas()->AddArea(0, 0, 9, 4);
    Areas()->AddArea(10, 10, 19, 19);
    const std::string good = Path("good.he5"), bad = Path(std::string(300, 'b') + ".he5");
    const int result = guitest::RunModal([&] { return View()->RunDivide(CString()); }, [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTableWidget*>("idc_1005");
        ASSERT_NE(list, nullptr);
        list->item(0, 1)->setText(QString::fromStdString(good));
        list->item(1, 1)->setText(QString::fromStdString(bad));
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Divide Failed.\n", 0), 0u) << Texts()[0];
    EXPECT_NE(Texts()[0].find(bad), std::string::npos) << Texts()[0];
    EXPECT_NE(Texts()[0].find("File name too long"), std::string::npos) << Texts()[0];
    // The areas are one set: the one that could be written is not either.
    EXPECT_NE(Texts()[0].find("No area was written."), std::string::npos) << Texts()[0];
    EXPECT_FALSE(talvtest::Exists(good));
}

// Run Divide as the menu gives it, driven in its dialog: the output paths
// of its rows and the texts shown.
struct DivideRun {
    int result = -1;
    std::vector<std::string> rows;
};

// A drawn area after an imported preset takes a name no area has, so each
// area gets its own file; two areas of one name are refused before any
// file is written, and the dialog stays for another path.
TEST_F(AreaDividerTest, NoTwoAreasWriteOneFile)
{
    Open();
    View()->OnZoom100();
    DrawArea(CPoint(1, 1), CPoint(5, 5));
    Oracle(m_folder, {"write", "Area #1,0,0,9,4", "Area #2,10,10,19,19"});
    talvtest::WriteText(Path("preset.ini"), talvtest::ReadText(Path("oracle.txt")));
    ASSERT_TRUE(View()->ImportArea(Path("preset.ini").c_str()));
    DrawArea(CPoint(30, 20), CPoint(40, 30));
    WvDataParmDP* record = Areas()->GetAreaList();
    ASSERT_EQ(record->GetCount(), 3);
    EXPECT_STREQ(record->GetParameter(2)->m_strName.GetString(), "Area #3");

    const auto run = [&](const std::function<void(QDialog*)>& drive) {
        DivideRun out;
        QAction* command = m_frame->Commands()->Action("ID_RUN_DIVIDE");
        m_frame->Commands()->Refresh();
        EXPECT_TRUE(command->isEnabled());
        out.result = guitest::RunModal(
            [&] {
                command->trigger();
                return 1;
            },
            [&](QDialog* dialog) {
                out.rows = Rows(qobject_cast<WvUIRunDivide*>(dialog)->GetData());
                drive(dialog);
            });
        return out;
    };
    const std::string base = Dir().string() + "/ARDE_VEXA_L2A_GA_20071018030000_";
    const DivideRun all = run([](QDialog* dialog) { dialog->findChild<QPushButton*>("IDOK")->click(); });
    EXPECT_EQ(all.rows, (std::vector<std::string>{"Area #1|" + base + "Area #1.he5", "Area #2|" + base + "Area #2.he5",
                                                  "Area #3|" + base + "Area #3.he5"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"OK"}));
    const struct {
        std::string file;
        int left, top;
    } outputs[] = {{base + "Area #1.he5", 0, 0}, {base + "Area #2.he5", 10, 10}, {base + "Area #3.he5", 30, 20}};
    for (const auto& o : outputs)
        EXPECT_EQ(H5Value(m_folder, o.file, "CHL Image Pixel Values", 0, 0), Value(0, o.left, o.top)) << o.file;

    // One preset name twice: "Run" shows why and writes nothing.
    Oracle(m_folder, {"write", "North,0,0,9,4", "North,10,10,19,19"});
    talvtest::WriteText(Path("twice.ini"), talvtest::ReadText(Path("oracle.txt")));
    ASSERT_TRUE(View()->ImportArea(Path("twice.ini").c_str()));
    const DivideRun twice = run([](QDialog* dialog) {
        dialog->findChild<QPushButton*>("IDOK")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(qobject_cast<WvUIRunDivide*>(dialog)->IsRunning());
        dialog->reject();
    });
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1], "North and North are one file\n" + base + "North.he5\n" + base + "North.he5");
    EXPECT_FALSE(talvtest::Exists(base + "North.he5"));
}

}  // namespace
