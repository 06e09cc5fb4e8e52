// The find and replace bar over an item grid: counts and positions against
// numpy's, the exact-text rule, and a replace that is saved and read back
// by h5dump.
#include "EditorFixture.h"

#include "WvDataGenApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

namespace {

// A 37 x 23 int16 field "Codes" of values 0..4 (seeded), and numpy's
// answers: the count of 3, the (column, row) of every 3 in row order, and
// the values with every 3 made -8, row by row.
constexpr const char* kCodes = R"PY(
import sys, h5py, numpy as np
out, path = sys.argv[1], sys.argv[2]
a = np.random.default_rng(7).integers(0, 5, size=(23, 37)).astype(np.int16)
a[4, 36] = 3  # a match in the last column
with h5py.File(path, "w") as f:
    f.create_dataset("HDFEOS/GRIDS/Image Data/Data Fields/Codes", data=a)
    f.create_group("HDFEOS/ADDITIONAL/FILE_ATTRIBUTES")
rows, cols = np.nonzero(a == 3)
with open(out, "w") as o:
    o.write("%d\n" % len(rows))
    o.write(" ".join("%d,%d" % (c, r) for r, c in zip(rows, cols)) + "\n")
    o.write(" ".join(str(v) for v in np.where(a == 3, -8, a).ravel()) + "\n")
)PY";

class FindTest : public EditorFixture {
protected:
    CWvDataGenView* OpenCodes()
    {
        const std::string path = Path("codes.he5");
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, kCodes, {path}, &out), 0);
        std::istringstream lines(out);
        lines >> m_count;
        lines.ignore();
        std::string positions, replaced;
        std::getline(lines, positions);
        std::getline(lines, replaced);
        std::istringstream p(positions);
        for (std::string cell; p >> cell;)
            m_matches.push_back({std::stoi(cell), std::stoi(cell.substr(cell.find(',') + 1))});
        std::istringstream v(replaced);
        for (int value; v >> value;)
            m_replaced.push_back(static_cast<int16_t>(value));
        m_path = path;
        CWvDataGenView* view = OpenField(path, 0);
        if (view)
            view->SearchBar()->OnToggle();
        return view;
    }
    static void Type(CWvDataGenView* view, const char* id, const QString& text)
    {
        view->SearchBar()->findChild<QLineEdit*>(id)->setText(text);
    }
    static void Click(CWvDataGenView* view, const char* id)
    {
        view->SearchBar()->findChild<QPushButton*>(id)->click();
    }

    int m_count = 0;
    std::vector<std::pair<int, int>> m_matches;  // column, row
    std::vector<int16_t> m_replaced;
    std::string m_path;
};

}  // namespace

TEST_F(FindTest, AllAndReplaceCountAsNumpyAndTheReplaceIsSaved)
{
    CWvDataGenView* view = OpenCodes();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(m_count, 0);
    EXPECT_TRUE(view->SearchBar()->isVisible());
    {
        guitest::MessageBoxRecorder boxes;
        Type(view, "idc_1030", "3");
        Click(view, "idc_1034");
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "Number that find = " + std::to_string(m_count));
        EXPECT_EQ(m_frame->StatusText().toStdString(), "Number that find = " + std::to_string(m_count));
    }
    {
        guitest::MessageBoxRecorder boxes;
        Type(view, "idc_1027", "3");
        Type(view, "idc_1028", "-8");
        Click(view, "idc_1029");
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "Replace count = " + std::to_string(m_count));
        EXPECT_EQ(m_frame->StatusText().toStdString(), "Number that change = " + std::to_string(m_count));
        EXPECT_EQ(view->Grid()->Model()->data(view->Grid()->Model()->index(4, 36), Qt::DisplayRole), "-8");
    }
    // Replaced values are unsaved changes of the document.
    EXPECT_TRUE(view->GetDocument()->IsModified());
    {
        guitest::MessageBoxRecorder boxes;
        Click(view, "idc_1029");
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Not found"}));
        EXPECT_EQ(m_frame->StatusText(), "Not found. value=3");
    }
    ASSERT_TRUE(view->SaveItem());
    EXPECT_EQ(Dump<int16_t>(m_path, "Codes"), m_replaced);
}

TEST_F(FindTest, NextWalksTheMatchesInRowOrderUntilFindStartsAgain)
{
    CWvDataGenView* view = OpenCodes();
    ASSERT_NE(view, nullptr);
    guitest::MessageBoxRecorder boxes;
    Type(view, "idc_1030", "3");
    for (size_t i = 0; i < m_matches.size(); ++i) {
        Click(view, i == 0 ? "idc_1032" : "idc_1033");
        const auto [column, row] = m_matches[i];
        const QModelIndex current = view->Grid()->currentIndex();
        ASSERT_EQ(current.column(), column) << "match " << i;
        ASSERT_EQ(current.row(), row) << "match " << i;
        EXPECT_EQ(view->Grid()->selectionModel()->selectedIndexes(), QModelIndexList{current});
        EXPECT_EQ(m_frame->StatusText().toStdString(),
                  "found. value=3, col:row=" + std::to_string(column) + "," + std::to_string(row));
    }
    EXPECT_TRUE(boxes.texts().empty());
    // Past the last match Next keeps missing; Find starts over.
    Click(view, "idc_1033");
    Click(view, "idc_1033");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Not found. [3]", "Not found. [3]"}));
    EXPECT_EQ(view->SearchBar()->Row(), view->Grid()->Model()->rowCount() + 1);
    Click(view, "idc_1032");
    EXPECT_EQ(view->Grid()->currentIndex().column(), m_matches[0].first);
    EXPECT_EQ(view->Grid()->currentIndex().row(), m_matches[0].second);
    // Return in the find text is Find.
    QTest::keyClick(view->SearchBar()->findChild<QLineEdit*>("idc_1030"), Qt::Key_Return);
    EXPECT_EQ(view->Grid()->currentIndex().row(), m_matches[0].second);
    // The X hides the bar.
    Click(view, "idc_1031");
    EXPECT_FALSE(view->SearchBar()->isVisible());
}

TEST_F(EditorFixture, FindMatchesTheExactCellTextOnly)
{
    // CHL holds 1..6 as float32, shown "1" .. "6".
    CWvDataGenView* view = OpenField(Make("scene.he5"), 0);
    ASSERT_NE(view, nullptr);
    CGridCtrl* grid = view->Grid();
    const struct {
        const char* value;
        int count;
    } cases[] = {{"1", 1}, {"6", 1}, {"1.0", 0}, {" 1", 0}, {"1 ", 0}, {"", 0}, {"0", 0}, {"-999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(grid->FindAll(c.value), c.count) << "'" << c.value << "'";
    // A search from a header cell starts at the first data cell; from the
    // last column it goes on in the next row.
    int row = 0, column = 0;
    ASSERT_EQ(grid->FindNext(row, column, "1"), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    row = 1;
    column = 4;
    ASSERT_EQ(grid->FindNext(row, column, "4"), 1);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(grid->FindNext(row, ++column, "4"), 0);
    EXPECT_EQ(row, 3);
    // An empty replace-from only takes empty cells, of which there are none.
    EXPECT_EQ(grid->ReplaceAll("", "5"), 0);
    EXPECT_FALSE(view->GetDocument()->IsModified());
}
