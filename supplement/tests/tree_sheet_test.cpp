// The tree property sheet: the tree built from the entries' level flags,
// page switching, the caption bar's gradient against an independent
// computation, and the control bars' cells.
#include "WvSupplement/CTreePropertySheet.h"
#include "WvSupplement/CTreePropertyPage.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <vector>

namespace {

using Sheet = CTreePropertySheet;

class CountingPage : public CTreePropertyPage {
public:
    explicit CountingPage(std::vector<int>* order, int id) : CTreePropertyPage(23039), m_order(order), m_id(id) {}
    void OnInitDialog() override { m_order->push_back(m_id); }

private:
    std::vector<int>* m_order;
    int m_id;
};

QString ItemPath(QTreeWidgetItem* item)
{
    QString path = item->text(0);
    for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
        path = p->text(0) + "/" + path;
    return path;
}

}  // namespace

TEST(SupplementTreeSheet, TreeFollowsLevelFlagsAndPicksPages)
{
    guitest::App();
    std::vector<int> initOrder;
    std::vector<std::unique_ptr<CountingPage>> pages;
    for (int i = 0; i < 7; ++i)
        pages.push_back(std::make_unique<CountingPage>(&initOrder, i));
    pages[5]->setWindowTitle("Window text");
    QPointer<CountingPage> survivor = pages[0].get();
    {
        Sheet sheet(120, "Sheet", nullptr, 0);
        // level 0 opens a parent, 1 adds to it, 2 adds and closes it.
        sheet.AddTreePage(Sheet::kTopLevel | Sheet::kExpanded, pages[0].get(), "hint A", "A");
        sheet.AddTreePage(Sheet::kChild, pages[1].get(), "A1");
        sheet.AddTreePage(Sheet::kLastChild, pages[2].get(), "A2");
        sheet.AddTreePage(Sheet::kChild, pages[3].get(), "top after close");
        sheet.AddTreePage(Sheet::kTopLevel, pages[4].get(), "hint B", "B");
        sheet.AddTreePage(Sheet::kChild, pages[5].get(), "sub");
        sheet.AddTreePage(Sheet::kChild | Sheet::kExpanded, pages[6].get(), "B2");
        EXPECT_TRUE(initOrder.empty());
        sheet.show();
        EXPECT_EQ(initOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

        auto* tree = sheet.findChild<QTreeWidget*>("idc_8190");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->width(), 120);
        struct Item {
            const char* path;
            int page;
            bool expanded;
        };
        const std::vector<Item> expected = {
            {"A", 0, true},  {"A/A1", 1, false}, {"A/A2", 2, false},
            // A child after the parent was closed goes to the root.
            {"top after close", 3, false}, {"B", 4, false},
            // The page's window text comes before the sub-caption.
            {"B/Window text", 5, false}, {"B/B2", 6, true},
        };
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
            items.push_back(*it);
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(ItemPath(items[i]).toStdString(), expected[i].path);
            EXPECT_EQ(items[i]->data(0, Qt::UserRole).toInt(), expected[i].page) << expected[i].path;
            EXPECT_EQ(items[i]->isExpanded(), expected[i].expanded) << expected[i].path;
        }
        // An entry without caption takes its sub-caption as caption.
        EXPECT_EQ(sheet.GetEntry(1).caption, CString("A1"));
        EXPECT_EQ(sheet.GetEntry(0).subCaption, CString("hint A"));

        // The first page shows and nothing is selected until the user picks.
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(tree->selectedItems().isEmpty());
        auto* stack = sheet.findChild<QStackedWidget*>("idc_pages");
        tree->setCurrentItem(items[5]);
        EXPECT_EQ(sheet.GetActiveIndex(), 5);
        EXPECT_EQ(stack->currentWidget(), pages[5].get());
        tree->setCurrentItem(items[2]);
        EXPECT_EQ(stack->currentWidget(), pages[2].get());

        // Close is the only button and rejects.
        auto* close = sheet.findChild<QPushButton*>("IDCANCEL");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), "Close");
        EXPECT_EQ(sheet.findChild<QPushButton*>("IDOK"), nullptr);
        EXPECT_EQ(sheet.findChild<QPushButton*>("ID_APPLY_NOW"), nullptr);
    }
    // The pages belong to the caller, not to the sheet.
    EXPECT_FALSE(survivor.isNull());
    EXPECT_EQ(pages[0]->parent(), nullptr);
}

TEST(SupplementTreeSheet, CaptionBarGradientAndFrame)
{
    guitest::App();
    struct Case {
        COLORREF start, end;
        BOOL frame;
    };
    const std::vector<Case> cases = {{0xFF0000, 0xC0C0C0, 0}, {0x102030, 0xF0E0D0, 1}};
    for (const Case& c : cases) {
        CTreePropertyPage page(23039);
        Sheet sheet(100, "Sheet", nullptr, 0);
        sheet.AddTreePage(Sheet::kTopLevel, &page, "", "");
        sheet.m_clrGradientStart = c.start;
        sheet.m_clrGradientEnd = c.end;
        sheet.m_bFrame = c.frame;
        sheet.resize(700, 400);
        sheet.show();
        QWidget* bar = sheet.findChild<QWidget*>("idc_caption");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height(), Sheet::kCaptionHeight);
        const QImage image = bar->grab().toImage();
        const int w = image.width(), h = image.height();
        // Column x: per channel (x * end + (w - x) * start) / w in integers.
        auto expect = [&](int x) {
            auto ch = [&](int shift) {
                const int s = static_cast<int>((c.start >> shift) & 0xFF);
                const int e = static_cast<int>((c.end >> shift) & 0xFF);
                return (x * e + (w - x) * s) / w;
            };
            return QColor(ch(0), ch(8), ch(16));
        };
        std::vector<guitest::ProbePixel> probes;
        for (int x : {1, 2, w / 3, w / 2, w - 2})
            probes.push_back({x, 2, expect(x)});
        if (c.frame) {
            probes.push_back({5, 0, QColor(255, 255, 255)});      // top: highlight
            probes.push_back({0, h / 2, QColor(255, 255, 255)});  // left: highlight
            probes.push_back({w - 1, h / 2, QColor(0x40, 0x40, 0x40)});
            probes.push_back({w / 2, h - 1, QColor(0x40, 0x40, 0x40)});
        } else {
            probes.push_back({0, 0, expect(0)});
            probes.push_back({w - 1, h - 1, expect(w - 1)});
        }
        guitest::ExpectPixels(image, probes);
    }
}

TEST(SupplementTreeSheet, BarCellsPlaceTheirControls)
{
    guitest::App();
    CTreePropertyPage page(23039);
    Sheet sheet(100, "Sheet", nullptr, 0);
    sheet.AddTreePage(Sheet::kTopLevel, &page, "", "");
    struct Case {
        int column, width, align;
        int dx, dy;  // the control's place in its cell, expected
    };
    // 40 x 10 controls in a row of height 30 (the tallest, below).
    const std::vector<Case> cases = {
        {0, 100, 0, 0, 0},    // left, top
        {1, 100, 1 | 4, 30, 10},  // centre, centre
        {2, 100, 2 | 8, 60, 20},  // right, bottom
    };
    std::vector<QLabel*> labels;
    for (const Case& c : cases) {
        auto* label = new QLabel("x");
        label->setFixedWidth(40);
        labels.push_back(label);
        sheet.AddControl(Sheet::kTopBar, label, 0, c.column, c.width, 10, c.align, true);
    }
    auto* tall = new QLabel("tall");
    tall->setFixedWidth(20);
    sheet.AddControl(Sheet::kTopBar, tall, 0, 3, 20, 30, 0, true);
    sheet.SetRowInfo(Sheet::kTopBar, 0, 8, 4);
    // A second row wider than the window widens the sheet.
    auto* wide = new QLabel("wide");
    sheet.AddControl(Sheet::kBottomBar, wide, 0, 0, 1500, 12, 0, true);
    sheet.show();

    QWidget* top = sheet.findChild<QWidget*>("idc_bar_top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->height(), 8 + 30 + 4);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QPoint at = labels[i]->mapTo(top, QPoint(0, 0));
        EXPECT_EQ(at.x(), 100 * cases[i].column + cases[i].dx) << i;
        EXPECT_EQ(at.y(), 8 + cases[i].dy) << i;
    }
    EXPECT_GE(sheet.width(), 1500);
    // The caption bar sits below the top bar and the top margin.
    EXPECT_EQ(sheet.findChild<QWidget*>("idc_caption")->mapTo(&sheet, QPoint(0, 0)).y(),
              top->height() + Sheet::kTopMargin);
}

// Without a window caption the caption bar runs across the top and drags
// the window; disabled buttons stay disabled.
TEST(SupplementTreeSheet, CaptionlessSheetMovesByItsBar)
{
    guitest::App();
    CTreePropertyPage page(23039);
    Sheet sheet(100, "Sheet", nullptr, 0);
    sheet.AddTreePage(Sheet::kTopLevel, &page, "sub", "cap");
    sheet.m_bCaptionless = 1;
    sheet.m_bDisableButtons = 1;
    sheet.show();
    sheet.move(100, 100);
    QWidget* bar = sheet.findChild<QWidget*>("idc_caption");
    EXPECT_EQ(bar->mapTo(&sheet, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(bar->width(), sheet.width());
    EXPECT_FALSE(sheet.findChild<QPushButton*>("IDCANCEL")->isEnabled());

    const QPoint start = sheet.pos();
    guitest::SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 10));
    guitest::SendMouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(50, 30));
    guitest::SendMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(50, 30));
    EXPECT_EQ(sheet.pos() - start, QPoint(30, 20));
    // Released: moving no longer drags.
    guitest::SendMouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(90, 90));
    EXPECT_EQ(sheet.pos() - start, QPoint(30, 20));
}
