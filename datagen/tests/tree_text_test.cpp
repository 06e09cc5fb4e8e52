// Long field names of a level-1B product in the tree of opened files.
#include "EditorFixture.h"
#include "TreeNames.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

TEST_F(EditorFixture, TreeShowsEveryNameWhole)
{
    const std::string path = Path("ARDE_VEXA_L1B_GA1_20071018030000.he5");
    ASSERT_EQ(talvtest::RunPythonText(m_folder, kLongNamesScript, {path}, nullptr), 0);
    ASSERT_TRUE(m_frame->OpenDataFile(path.c_str()));
    WvMainTreeCtrl* tree = m_frame->Tree();
    EXPECT_EQ(CutTreeNames(tree), std::vector<std::string>{});
    // The names are wider than the bar: it scrolls, and the pointer on a
    // cut name shows it whole.
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    struct Case {
        QTreeWidgetItem* item;
        QString tip;  // empty: no tip
    };
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const Case cases[] = {{root, "ARDE_VEXA_L1B_GA1_20071018030000.he5"},
                          {root->child(0), ""},
                          {root->child(0)->child(15), "Band 8 NLW Image Pixel Values"}};
    for (const Case& c : cases) {
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = tree->visualItemRect(c.item).topLeft() + QPoint(4, 4);
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip) << c.item->text(0).toStdString();
    }
}
