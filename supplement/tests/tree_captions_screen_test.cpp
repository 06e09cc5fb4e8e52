// The parameter editor's tree on a real X server: at its 180 pixels a
// caption the tree cuts shows whole as the item's tool tip when the pointer
// rests on it; one it shows whole has none. The sheet's picture, with a tool
// tip up, lands in tests/smoke/.
#include "EditorFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>

namespace {

bool OnRealDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY") && QApplication::platformName() == "xcb"; }

// The tip the tree shows for the pointer resting on the item, empty for none.
QString TipAt(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "a tool tip stays up";
    const QPoint at = tree->visualItemRect(item).center();
    QHelpEvent event(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

using TreeCaptions = SupplementEditor;

TEST_F(TreeCaptions, CutCaptionsShowWholeAsToolTips)
{
    if (!OnRealDisplay())
        GTEST_SKIP() << "needs a real X server (ctest gives it one of its own)";
    RunEditor([&](QDialog* sheet) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        auto* tree = sheet->findChild<QTreeWidget*>("idc_8190");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->width(), 180);
        const QFontMetrics metrics(tree->font());
        int cut = 0;
        QTreeWidgetItem* shown = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            QTreeWidgetItem* item = *it;
            const QString text = item->text(0);
            // The text against the room the row gives it, the style's
            // margins aside: a caption within a few pixels of the edge is
            // left to the style.
            const int room = tree->visualItemRect(item).width() - metrics.horizontalAdvance(text);
            if (room > 0 && room < 12)
                continue;
            const bool fits = room >= 12;
            cut += fits ? 0 : 1;
            EXPECT_EQ(TipAt(tree, item), fits ? QString() : text) << text.toStdString();
            if (!fits && shown == nullptr)
                shown = item;
        }
        // "Atmospheric Correction" and "Bi-Directional Correction" at least.
        EXPECT_GE(cut, 2);
        ASSERT_NE(shown, nullptr);
        TipAt(tree, shown);
        const std::filesystem::path shots = std::filesystem::path(TALV_BUILD_DIR) / "tests" / "smoke";
        std::filesystem::create_directories(shots);
        sheet->screen()->grabWindow(0).save(QString::fromStdString((shots / "WvSupplement_tree.png").string()));
    });
}

}  // namespace
