// The tree control on the offscreen platform: check boxes driven by real
// clicks and keys, walks and searches over a small tree, sorting, the popup
// menu and drag and drop by mouse events.
#include "WvUtil/WvTreeCtrl.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using guitest::SendMouse;

std::vector<long> Data(const CArray<long, const long&>& values)
{
    return std::vector<long>(values.GetData(), values.GetData() + values.GetSize());
}

std::vector<std::string> Texts(QTreeWidgetItem* parent)
{
    std::vector<std::string> texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts.push_back(parent->child(i)->text(0).toStdString());
    return texts;
}

// Root(1) { A(10) { A1(11) A2(12) } B(20) }, Other(2), all expanded.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.resize(300, 300);
        Build();
        tree.show();
        QApplication::processEvents();
    }

    virtual int CheckBoxes() const { return 1; }

    void Build()
    {
        ASSERT_EQ(tree.CreateX(nullptr, QString(), 0, CheckBoxes(), QString(), 0,
                               WvTreeCtrl::NoColor, WvTreeCtrl::NoColor, WvTreeCtrl::NoColor),
                  1);
        root = Insert("Root", nullptr, 1);
        a = Insert("A", root, 10);
        a1 = Insert("A1", a, 11);
        a2 = Insert("A2", a, 12);
        b = Insert("B", root, 20);
        other = Insert("Other", nullptr, 2);
        tree.ExpandAll();
    }

    QTreeWidgetItem* Insert(const char* text, QTreeWidgetItem* parent, long data)
    {
        return tree.InsertItemEx(text, parent, WvTreeCtrl::TVI_LAST, -1, -1, data);
    }

    // The centre of the item's check box, where the style puts it.
    QPoint BoxOf(QTreeWidgetItem* item)
    {
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        option.rect = tree.visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return tree.style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree)
            .center();
    }

    void ClickBox(QTreeWidgetItem* item)
    {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, BoxOf(item));
    }

    std::vector<long> Checked()
    {
        CArray<long, const long&> out;
        tree.GetCheckedItem(tree.topLevelItem(0), out);
        return Data(out);
    }

    WvTreeCtrl tree;
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* a = nullptr;
    QTreeWidgetItem* a1 = nullptr;
    QTreeWidgetItem* a2 = nullptr;
    QTreeWidgetItem* b = nullptr;
    QTreeWidgetItem* other = nullptr;
};

TEST_F(TreeTest, ClickingBoxesPropagatesDownAndUp)
{
    EXPECT_TRUE(Checked().empty()) << "new items start unchecked";

    ClickBox(a);
    EXPECT_EQ(Checked(), (std::vector<long>{10, 11, 12}));
    EXPECT_EQ(tree.GetCheckEx(1L), 0) << "Root still has an unchecked child";

    ClickBox(b);
    EXPECT_EQ(Checked(), (std::vector<long>{1, 10, 11, 12, 20}));

    // Unchecking one grandchild unchecks its parent and the root above it.
    ClickBox(a1);
    EXPECT_EQ(Checked(), (std::vector<long>{12, 20}));
    EXPECT_EQ(tree.GetCheckEx(a), 0);
    EXPECT_EQ(tree.GetCheckEx(root), 0);

    // Checking it again completes both levels.
    ClickBox(a1);
    EXPECT_EQ(Checked(), (std::vector<long>{1, 10, 11, 12, 20}));

    // The click on a box does not change the selection.
    EXPECT_TRUE(tree.selectedItems().isEmpty());
}

TEST_F(TreeTest, SpaceTogglesTheSelectedItemLikeAClick)
{
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_TRUE(Checked().empty()) << "space without a selection changes nothing";

    tree.setCurrentItem(a);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(Checked(), (std::vector<long>{10, 11, 12}));
    tree.setCurrentItem(b);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(Checked(), (std::vector<long>{1, 10, 11, 12, 20}));
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(Checked(), (std::vector<long>{10, 11, 12}));
}

TEST_F(TreeTest, ClickOnTextSelectsAndLeavesBoxes)
{
    const QRect rect = tree.visualItemRect(a);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
    EXPECT_EQ(tree.currentItem(), a);
    EXPECT_EQ(tree.GetSelectedItemData(), 10ul);
    EXPECT_TRUE(Checked().empty());
}

TEST_F(TreeTest, CheckByDataAndCheckedWalks)
{
    EXPECT_EQ(tree.SetCheckEx(999, 1), 0);
    EXPECT_EQ(tree.GetCheckEx(999L), 0);
    EXPECT_EQ(tree.GetFirstCheckedItem(), nullptr);

    EXPECT_EQ(tree.SetCheckEx(12, 1), 1);
    EXPECT_EQ(tree.SetCheckEx(2, 1), 1);
    EXPECT_EQ(tree.GetCheckEx(12L), 1);
    EXPECT_EQ(tree.GetFirstCheckedItem(), a2);
    EXPECT_EQ(tree.GetNextCheckedItem(a2), other);
    EXPECT_EQ(tree.GetNextCheckedItem(other), nullptr);
    // Backwards: previous sibling, else parent.
    EXPECT_EQ(tree.GetPrevCheckedItem(other), nullptr) << "Other's previous sibling is Root";
    tree.SetCheck(a1, 1);
    EXPECT_EQ(tree.GetPrevCheckedItem(a2), a1);

    // A parent without children counts its empty set as all checked.
    tree.CheckParentItem(b);
    EXPECT_EQ(tree.GetCheckEx(b), 1);
    EXPECT_EQ(tree.GetCheckEx(root), 0) << "A itself is still unchecked";
}

TEST_F(TreeTest, WalksAndSearches)
{
    std::vector<QTreeWidgetItem*> order;
    for (QTreeWidgetItem* i = root; i; i = tree.GetNextItemEx(i))
        order.push_back(i);
    EXPECT_EQ(order, (std::vector<QTreeWidgetItem*>{root, a, a1, a2, b, other}));
    EXPECT_EQ(tree.GetPrevItemEx(b), a);
    EXPECT_EQ(tree.GetPrevItemEx(a1), a);
    EXPECT_EQ(tree.GetPrevItemEx(root), nullptr);

    EXPECT_EQ(tree.FindData(nullptr, 20), b);
    EXPECT_EQ(tree.FindData(nullptr, 2), other);
    EXPECT_EQ(tree.FindData(a1, 20), nullptr) << "search covers a1's siblings and below only";
    EXPECT_EQ(tree.FindData(nullptr, 77), nullptr);

    EXPECT_EQ(tree.FindTextA(nullptr, "A"), a);
    EXPECT_EQ(tree.FindTextA(nullptr, "A1"), nullptr) << "grandchildren are not searched";
    EXPECT_EQ(tree.FindTextA(a, "A1"), a1);
    EXPECT_EQ(tree.FindTextA(nullptr, ""), nullptr);
    // A root and its child with one text: the child is found.
    QTreeWidgetItem* twin = Insert("Other", other, 3);
    EXPECT_EQ(tree.FindTextA(nullptr, "Other"), twin);

    EXPECT_EQ(tree.IsChildNodeOf(a2, root), 1);
    EXPECT_EQ(tree.IsChildNodeOf(a2, a2), 1);
    EXPECT_EQ(tree.IsChildNodeOf(root, a2), 0);
    EXPECT_EQ(tree.GetRootItemCount(), 2ul);

    tree.DeleteAllChildItem(nullptr);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(tree.topLevelItem(0), root);
    tree.clear();
    EXPECT_EQ(tree.GetRootItemCount(), 0ul);
}

TEST_F(TreeTest, InsertPlacesAndFailures)
{
    guitest::MessageBoxRecorder boxes;
    // Sorted: before the first sibling whose text sorts after, case ignored.
    QTreeWidgetItem* sorted = tree.InsertItemEx("a0", root, WvTreeCtrl::TVI_SORT, -1, -1, 31);
    QTreeWidgetItem* first = tree.InsertItemEx("first", root, WvTreeCtrl::TVI_FIRST, -1, -1, 30);
    QTreeWidgetItem* after = tree.InsertItemEx("after A", root, a, -1, -1, 32);
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"first", "A", "after A", "a0", "B"}));
    EXPECT_EQ(root->child(0), first);
    EXPECT_EQ(root->child(2), after);
    EXPECT_EQ(root->child(3), sorted);

    EXPECT_EQ(tree.InsertItemEx("lost", root, other, -1, -1, 33), nullptr);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"WvTreeCtrl::InsertItemEx() [lost fail]"}));
}

TEST_F(TreeTest, SortIgnoresCaseAtEveryLevel)
{
    tree.clear();
    QTreeWidgetItem* beta = Insert("beta", nullptr, 1);
    Insert("Alpha", nullptr, 2);
    Insert("zeta", beta, 3);
    Insert("Eta", beta, 4);
    QTreeWidgetItem* theta = Insert("theta", beta, 5);
    Insert("b", theta, 6);
    Insert("A", theta, 7);

    tree.SortBranch(theta);
    EXPECT_EQ(theta->child(0)->text(0), "A");
    EXPECT_EQ(beta->child(0)->text(0), "zeta") << "SortBranch leaves the levels above";

    tree.SortAll();
    std::vector<std::string> order;
    for (QTreeWidgetItem* i = tree.topLevelItem(0); i; i = tree.GetNextItemEx(i))
        order.push_back(i->text(0).toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "beta", "Eta", "theta", "A", "b", "zeta"}));
}

TEST_F(TreeTest, ExpandAndCollapseWholeBranches)
{
    tree.CollapseAll();
    EXPECT_FALSE(root->isExpanded());
    EXPECT_FALSE(a->isExpanded());
    tree.ExpandBranch(root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(a->isExpanded());
    tree.CollapseBranch(a);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(a->isExpanded());
}

TEST_F(TreeTest, ImageListColoursAndStyle)
{
    guitest::MessageBoxRecorder boxes;
    EXPECT_EQ(tree.CreateX(nullptr, QString(), 0, 1, "/nonexistent/strip.png", 16, 0, 0, 0), 0);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"WvTreeCtrl::CreateX() [FALSE = CImageList::Create()]"}));

    // A strip of three 16-pixel images: red, green, blue, each with a
    // magenta corner that the mask colour makes transparent.
    QTemporaryDir dir;
    QImage strip(48, 16, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        QPainter(&strip).fillRect(16 * i, 0, 16, 16, colours[i]);
    strip.setPixel(0, 0, qRgb(255, 0, 255));
    const QString file = dir.filePath("strip.png");
    ASSERT_TRUE(strip.save(file));

    ASSERT_EQ(tree.CreateX(nullptr, QString(), 0, 1, file, 16, RGB(255, 0, 255), RGB(0, 0, 128),
                           WvTreeCtrl::NoColor),
              1);
    EXPECT_EQ(tree.palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(tree.palette().color(QPalette::Base), QApplication::palette(&tree).color(QPalette::Base));

    QTreeWidgetItem* item = tree.InsertItemEx("pictured", nullptr, WvTreeCtrl::TVI_LAST, 0, 2, 9);
    const QIcon icon = item->icon(0);
    const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
    const QImage selected = icon.pixmap(16, QIcon::Selected).toImage();
    EXPECT_EQ(QColor(normal.pixel(8, 8)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << "mask colour is transparent";
    EXPECT_EQ(QColor(selected.pixel(8, 8)), QColor(Qt::blue));

    EXPECT_TRUE(tree.rootIsDecorated());
    tree.SetNewStyle(TVS_LINESATROOT, 0);
    EXPECT_FALSE(tree.rootIsDecorated());
    tree.SetNewStyle(TVS_EDITLABELS, 1);
    EXPECT_TRUE(tree.editTriggers() & QAbstractItemView::EditKeyPressed);
}

TEST_F(TreeTest, RightClickShowsTheCommandWindowsMenu)
{
    QWidget commands;
    auto* menu = new QMenu(&commands);
    menu->setObjectName("idr_tree_popup");
    menu->addAction("Remove");
    const QPoint point = tree.visualItemRect(a).center();

    // Without a command window nothing shows.
    tree.CreateX(nullptr, "idr_tree_popup", 0, 1, QString(), 0, WvTreeCtrl::NoColor,
                 WvTreeCtrl::NoColor, WvTreeCtrl::NoColor);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, point);
    EXPECT_FALSE(menu->isVisible());

    tree.CreateX(&commands, "idr_tree_popup", 0, 1, QString(), 0, WvTreeCtrl::NoColor,
                 WvTreeCtrl::NoColor, WvTreeCtrl::NoColor);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, point);
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    guitest::MessageBoxRecorder boxes;
    tree.CreateX(&commands, "idr_missing", 0, 1, QString(), 0, WvTreeCtrl::NoColor,
                 WvTreeCtrl::NoColor, WvTreeCtrl::NoColor);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                                 "WvTreeCtrl::ShowPopupMenu() [CMenu::LoadMenu(),  CMenu::GetSubMenu()]"}));
}

// Source(100) { <long text>(101, checked) { g(102) } }, Target(200) { alpha(201) zulu(202) }
class DragTest : public TreeTest {
protected:
    void SetUp() override
    {
        tree.resize(400, 300);
        tree.clear();
        ASSERT_EQ(tree.CreateX(nullptr, QString(), 1, 1, QString(), 0, WvTreeCtrl::NoColor,
                               WvTreeCtrl::NoColor, WvTreeCtrl::NoColor),
                  1);
        source = Insert("Source", nullptr, 100);
        moved = Insert(kLongText, source, 101);
        tree.SetCheck(moved, 1);
        grandchild = Insert("g", moved, 102);
        target = Insert("Target", nullptr, 200);
        Insert("alpha", target, 201);
        Insert("zulu", target, 202);
        tree.ExpandAll();
        tree.show();
        QApplication::processEvents();
    }

    QPoint At(QTreeWidgetItem* item) { return tree.visualItemRect(item).center(); }

    // Press on from, move over to, and release there.
    void Drag(QTreeWidgetItem* from, QTreeWidgetItem* to, bool release = true)
    {
        const QPoint start = At(from);
        const QPoint end = At(to);
        QWidget* port = tree.viewport();
        SendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
        SendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(0, 12));
        SendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, end);
        SendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, end);
        if (release)
            SendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, end);
    }

    static constexpr const char* kLongText =
        "moved item whose text runs well past forty-eight characters";
    QTreeWidgetItem* source = nullptr;
    QTreeWidgetItem* moved = nullptr;
    QTreeWidgetItem* grandchild = nullptr;
    QTreeWidgetItem* target = nullptr;
};

TEST_F(DragTest, DropMovesTheWholeItemUnderTheTargetInTextOrder)
{
    Drag(moved, target);

    EXPECT_EQ(source->childCount(), 0);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"alpha", kLongText, "zulu"}));
    QTreeWidgetItem* arrived = target->child(1);
    EXPECT_EQ(tree.GetItemData(arrived), 101);
    EXPECT_EQ(tree.GetCheckEx(arrived), 1);
    EXPECT_EQ(tree.FindData(nullptr, 101), arrived);
    ASSERT_EQ(arrived->childCount(), 1);
    EXPECT_EQ(arrived->child(0)->text(0), "g");
    EXPECT_EQ(tree.GetItemData(arrived->child(0)), 102);
    EXPECT_EQ(tree.GetCheckEx(arrived->child(0)), 0);

    // The moved items still toggle and propagate like any other.
    tree.ExpandAll();
    ClickBox(arrived->child(0));
    EXPECT_EQ(tree.GetCheckEx(tree.FindData(nullptr, 102)), 1);
}

TEST_F(DragTest, DropTargetIsHighlightedWhileDragging)
{
    const auto rowPixel = [&](QTreeWidgetItem* item) {
        const QPoint probe(tree.viewport()->width() - 3, At(item).y());
        return QColor(tree.viewport()->grab().toImage().pixel(probe));
    };
    // The selected row may be a shade off where it also has the focus.
    const auto near = [](QColor x, QColor y) {
        return std::abs(x.red() - y.red()) <= 8 && std::abs(x.green() - y.green()) <= 8
               && std::abs(x.blue() - y.blue()) <= 8;
    };
    const QColor plain = rowPixel(target);

    Drag(moved, source, false);
    EXPECT_NE(rowPixel(source), plain);
    EXPECT_TRUE(near(rowPixel(source), rowPixel(moved)))
        << "drop target painted as the selected row";

    SendMouse(tree.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(source));
    EXPECT_EQ(rowPixel(source), plain);
}

TEST_F(DragTest, DropOnItselfItsSubtreeOrItsParentMovesNothing)
{
    for (QTreeWidgetItem* to : {moved, grandchild, source}) {
        Drag(moved, to);
        EXPECT_EQ(moved->parent(), source);
        EXPECT_EQ(grandchild->parent(), moved);
        EXPECT_EQ(Texts(target), (std::vector<std::string>{"alpha", "zulu"}));
    }
}

TEST_F(DragTest, NoDragWithoutDragModeOrWhenTheStyleForbidsIt)
{
    tree.SetNewStyle(TVS_DISABLEDRAGDROP, 1);
    Drag(moved, target);
    EXPECT_EQ(moved->parent(), source);
    tree.SetNewStyle(TVS_DISABLEDRAGDROP, 0);

    tree.CreateX(nullptr, QString(), 0, 1, QString(), 0, WvTreeCtrl::NoColor, WvTreeCtrl::NoColor,
                 WvTreeCtrl::NoColor);
    Drag(moved, target);
    EXPECT_EQ(moved->parent(), source);
}

}  // namespace
