// Long field names of a level-1B product in the tree of opened files.
#include "EditorFixture.h"
#include "TreeNames.h"

TEST_F(EditorFixture, TreeShowsEveryNameWhole)
{
    const std::string path = Path("ARDE_VEXA_L1B_GA1_20071018030000.he5");
    ASSERT_EQ(talvtest::RunPythonText(m_folder, kLongNamesScript, {path}, nullptr), 0);
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    EXPECT_EQ(CutTreeNames(tree), std::vector<std::string>{});
    // The names are wider than the bar: it scrolls.
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
}
