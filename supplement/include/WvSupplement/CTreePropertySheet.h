// A property sheet whose pages are picked in a tree on the left, under a
// painted caption bar that shows the active page's caption (left, large)
// and sub-caption (right, small). Extra controls sit in bars above and
// below the pages, laid out in rows of cells. The one button is "Close":
// the sheet itself stores nothing, each page saves through its own button.
//
// Pages are initialised (CTreePropertyPage::OnInitDialog), in the order
// they were added, when the sheet is first shown, so every page has read
// its file before the user sees the sheet. The pages scroll when the
// screen has no room for the tallest. The first page is active at
// start and no tree item is selected until the user picks one.
#pragma once

#include "platform/afx.h"

#include <QDialog>
#include <QFont>

#include <memory>
#include <vector>

class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class CTreePropertyPage;
class CTreeSheetCaption;

// One page entry. Flag bits 0-1 give the tree level: 0 a top-level item
// that becomes the parent of the following level-1 entries, 1 a child of
// the current parent, 2 a child after which the parent is closed; bit 2
// shows the item expanded.
struct cPropPage {
    int flags;
    CTreePropertyPage* page;  // not owned
    CString caption;
    CString subCaption;
};

// One row of a bar: the height of its tallest control and the spacing
// around it, in pixels.
struct cRowInfo {
    int height = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

// One extra control of a bar. width -1 takes a share of the row's free
// width; height 0 takes the control's own height. align: bits 0-1
// horizontal (0 left, 1 centre, 2 right), bits 2-3 vertical (0 top,
// 4 centre, 8 bottom).
struct cControlPos {
    int row;
    int column;
    int width;
    int height;
    int align;
    int bar;  // 0 top, 1 bottom
    QWidget* control;
    bool autoDelete;
};

class CTreePropertySheet : public QDialog {
    Q_OBJECT
public:
    enum Bar { kTopBar = 0, kBottomBar = 1 };
    enum PageFlag : int { kTopLevel = 0, kChild = 1, kLastChild = 2, kLevelMask = 3, kExpanded = 4 };

    // Layout numbers, pixels.
    static constexpr int kLeftMargin = 10, kTopMargin = 10, kGap = 10, kRightMargin = 10,
                         kBottomMargin = 10, kCaptionHeight = 32;

    // The tree is IDC 8190 ("idc_8190"), the caption bar "idc_caption", the
    // pages' stack "idc_pages", the bars "idc_bar_top" and "idc_bar_bottom".
    CTreePropertySheet(int treeWidth, const CString& caption, QWidget* parent = nullptr,
                       UINT firstPage = 0);
    // Gives the pages back to their owner; deletes the auto-delete controls.
    ~CTreePropertySheet() override;

    void SetTreeWidth(int width) { m_treeWidth = width; }
    // Before the sheet is shown.
    void AddTreePage(int flags, CTreePropertyPage* page, const CString& subCaption,
                     const CString& caption = CString());
    void AddControl(int bar, QWidget* control, int row, int column, int width, int height,
                    int align, bool autoDelete);
    void SetRowInfo(int bar, int row, int spaceBefore, int spaceAfter);

    // A font of the face (mapped to an installed family) with the cell
    // height in pixels, kept by the sheet.
    const QFont& CreateSheetFont(const char* face, int height);
    void SetCaptionFont(const char* face, int height, bool noRedraw = false);
    void SetSubCaptionFont(const char* face, int height, bool noRedraw = false);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const cPropPage& GetEntry(int index) const { return m_pages[static_cast<size_t>(index)]; }
    int GetActiveIndex() const;
    void SetActivePage(int index);

    // Set by the owner before the sheet is shown (0x00BBGGRR).
    COLORREF m_clrGradientStart = 0x808080;
    COLORREF m_clrGradientEnd = 0x808080;
    COLORREF m_clrCaption = 0xFFFFFF;
    COLORREF m_clrSubCaption = 0xFFFFFF;
    COLORREF m_clrFrameHighlight = 0xFFFFFF;
    COLORREF m_clrFrameShadow = 0x404040;
    // A 3-D frame around the caption bar.
    BOOL m_bFrame = 1;
    // No window caption: the caption bar runs across the top and drags the window.
    BOOL m_bCaptionless = 0;
    // The sheet's buttons are disabled.
    BOOL m_bDisableButtons = 0;

    void setVisible(bool visible) override;

private:
    friend class CTreeSheetCaption;
    struct SheetFont {
        CString face;
        int height = 0;
    };

    // Builds the window from the pages and controls added, once.
    void InitSheet();
    // The sheet's own size, within the screen's available area: pages
    // taller or wider than the room left scroll, the bars and Close stay.
    void FitToScreen();
    QWidget* BuildBar(int bar);
    void FillTree();
    void OnTreeSelection();

    int m_treeWidth;
    UINT m_firstPage;
    bool m_initialised = false;
    std::vector<cPropPage> m_pages;
    std::vector<cRowInfo> m_rows[2];
    std::vector<cControlPos> m_controls;
    std::vector<std::unique_ptr<QFont>> m_fonts;
    SheetFont m_captionFont, m_subCaptionFont;

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_pageScroll = nullptr;
    CTreeSheetCaption* m_caption = nullptr;
};
