/*
 * Builds a dialog with a page tree on the left, the selected page on the right and rows of extra
 * controls above and below. AddTreePage, AddControl and SetRowInfo only record entries; the first
 * setVisible(true) runs InitSheet, which turns them into widgets, and FitToScreen, which sizes the
 * result. Pages, rows and controls therefore have to be added before the sheet first shows. A
 * page's index in m_pages is the key shared by the stack, the tree items and the caption bar.
 */
#include "WvSupplement/CTreePropertySheet.h"

#include "CTreeSheetCaption.h"
#include "WvSupplement/CTreePropertyPage.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvDCPaint/WvFontMap.h"
#include "WvUtil/WvQtBridge.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stack>

namespace {

// Bits 0-1: left, centre, right; bits 2-3: top, centre, bottom.
Qt::Alignment CellAlignment(int align)
{
    // The value 3 names no alignment, so the fourth entries fall back to left and top and keep the
    // lookup in bounds. For example, align 6 is binary 0110: the low bits, 2, give right and the
    // high bits, 1, give vertical centre.
    constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft};
    constexpr Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom, Qt::AlignTop};
    return kHorizontal[align & 3] | kVertical[(align >> 2) & 3];
}

// The tree keeps its given width; a caption it cuts shows whole as the
// item's tool tip.
class CutCaptionTips : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The size hint is the width the whole caption needs, the option's rectangle the width the
        // tree gives it. When the caption fits, a tip left over from another item is hidden.
        if (sizeHint(option, index).width() > option.rect.width())
            QToolTip::showText(event->globalPos(), index.data().toString(), view, option.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

}  // namespace

CTreePropertySheet::CTreePropertySheet(int treeWidth, const CString& caption, QWidget* parent,
                                       UINT firstPage)
    : QDialog(parent), m_treeWidth(treeWidth), m_firstPage(firstPage)
{
    setWindowTitle(ToQString(caption));
}

// Qt deletes child widgets with their parent, so they are detached first. The pages and the kept
// controls must still exist when the sheet is destroyed.
CTreePropertySheet::~CTreePropertySheet()
{
    // The pages and the controls kept by the caller outlive the sheet.
    for (const cPropPage& entry : m_pages)
        entry.page->setParent(nullptr);
    for (const cControlPos& c : m_controls)
        if (!c.autoDelete)
            c.control->setParent(nullptr);
}

void CTreePropertySheet::AddTreePage(int flags, CTreePropertyPage* page, const CString& subCaption,
                                     const CString& caption)
{
    m_pages.push_back({flags, page, caption, subCaption});
}

void CTreePropertySheet::AddControl(int bar, QWidget* control, int row, int column, int width,
                                    int height, int align, bool autoDelete)
{
    if (height == 0)
        height = control->sizeHint().height();
    std::vector<cRowInfo>& rows = m_rows[bar];
    if (rows.size() <= static_cast<size_t>(row))
        rows.resize(static_cast<size_t>(row) + 1);
    // A row is as high as its tallest control: heights 20 and then 26 give 26.
    rows[static_cast<size_t>(row)].height = std::max(rows[static_cast<size_t>(row)].height, height);
    m_controls.push_back({row, column, width, height, align, bar, control, autoDelete});
}

void CTreePropertySheet::SetRowInfo(int bar, int row, int spaceBefore, int spaceAfter)
{
    std::vector<cRowInfo>& rows = m_rows[bar];
    if (rows.size() <= static_cast<size_t>(row))
        rows.resize(static_cast<size_t>(row) + 1);
    rows[static_cast<size_t>(row)].spaceBefore = spaceBefore;
    rows[static_cast<size_t>(row)].spaceAfter = spaceAfter;
}

// Each font is a heap object of its own, so the returned reference stays valid when m_fonts grows.
const QFont& CTreePropertySheet::CreateSheetFont(const char* face, int height)
{
    auto font = std::make_unique<QFont>(WvFontFamily(face));
    font->setPixelSize(height);
    m_fonts.push_back(std::move(font));
    return *m_fonts.back();
}

void CTreePropertySheet::SetCaptionFont(const char* face, int height, bool noRedraw)
{
    m_captionFont = {face, height};
    if (!noRedraw && m_caption != nullptr)
        m_caption->update();
}

void CTreePropertySheet::SetSubCaptionFont(const char* face, int height, bool noRedraw)
{
    m_subCaptionFont = {face, height};
    if (!noRedraw && m_caption != nullptr)
        m_caption->update();
}

// Gives -1 before InitSheet has made the stack and when the stack holds no page; the caption bar
// then draws no text.
int CTreePropertySheet::GetActiveIndex() const
{
    return m_stack != nullptr ? m_stack->currentIndex() : -1;
}

// A call before the sheet is built is dropped, not remembered; the constructor's firstPage chooses
// the opening page.
void CTreePropertySheet::SetActivePage(int index)
{
    if (m_stack == nullptr || index < 0 || index >= GetPageCount())
        return;
    m_stack->setCurrentIndex(index);
    m_caption->update();
}

void CTreePropertySheet::setVisible(bool visible)
{
    // Building waits for the first show so that callers can still add pages and controls after
    // construction; the flag keeps later shows from building again.
    if (visible && !m_initialised) {
        InitSheet();
        FitToScreen();
    }
    QDialog::setVisible(visible);
}

void CTreePropertySheet::FitToScreen()
{
    // Room the window manager's frame and title take around the sheet.
    constexpr int kFrameWidth = 16, kFrameHeight = 48;
    const QScreen* where = screen();
    if (where == nullptr)
        return;
    const QSize room = where->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    // The size that shows the largest page whole.
    const QSize whole = sizeHint() + (m_stack->sizeHint() - m_pageScroll->sizeHint()).expandedTo(QSize(0, 0));
    // Qt caps the size hint of a scroll area, which is why whole adds what the stack needs beyond
    // that hint.
    QSize size = whole;
    const int bar = m_pageScroll->verticalScrollBar()->sizeHint().width();
    // A height cut to the screen brings a vertical scroll bar, whose width must be added or it
    // would force a horizontal bar as well. The width test comes second because it has to see that
    // addition. With room for 1264 by 752, a sheet of 900 by 1000 becomes 900 plus the bar wide
    // and 752 high.
    if (size.height() > room.height())
        size.rwidth() += bar;
    if (size.width() > room.width())
        size.rheight() += m_pageScroll->horizontalScrollBar()->sizeHint().height();
    resize(size.boundedTo(room).expandedTo(minimumSizeHint()));
}

// Cells of fixed width hold their control placed by its alignment; cells of
// width -1 share the free width; a row without them leaves it empty. A cell
// keeps its row's height even while its control is hidden.
QWidget* CTreePropertySheet::BuildBar(int bar)
{
    auto* widget = wvkit::Named(new QWidget, bar == kTopBar ? "idc_bar_top" : "idc_bar_bottom");
    auto* rowsLayout = new QVBoxLayout(widget);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    std::vector<cControlPos> controls;
    std::copy_if(m_controls.begin(), m_controls.end(), std::back_inserter(controls),
                 [bar](const cControlPos& c) { return c.bar == bar; });
    // Cells are laid out by row and column whatever the order of the AddControl calls; the stable
    // sort keeps call order for controls with the same position.
    std::stable_sort(controls.begin(), controls.end(), [](const cControlPos& a, const cControlPos& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const std::vector<cRowInfo>& rows = m_rows[bar];
    for (size_t r = 0; r < rows.size(); ++r) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, rows[r].spaceBefore, 0, rows[r].spaceAfter);
        row->setSpacing(0);
        bool shared = false;
        for (const cControlPos& c : controls) {
            if (c.row != static_cast<int>(r))
                continue;
            auto* cell = new QWidget;
            cell->setFixedHeight(rows[r].height);
            if (c.width >= 0)
                cell->setFixedWidth(c.width);
            auto* place = new QGridLayout(cell);
            place->setContentsMargins(0, 0, 0, 0);
            c.control->setFixedHeight(c.height);
            place->addWidget(c.control, 0, 0, CellAlignment(c.align));
            row->addWidget(cell, c.width < 0 ? 1 : 0);
            shared = shared || c.width < 0;
        }
        if (!shared)
            row->addStretch(1);
        rowsLayout->addLayout(row);
    }
    return widget;
}

// Makes one tree item per page, in m_pages order. A top-level page opens a group by going on the
// stack, the pages after it hang under the stack's top, and a last child closes the group by
// popping it. A top-level page, a plain child, a last child and another top-level page thus give
// one group of two and a second root item.
void CTreePropertySheet::FillTree()
{
    std::stack<QTreeWidgetItem*> parents;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        cPropPage& entry = m_pages[i];
        // The caption falls back to the page's window title, then to the sub-caption. The result
        // is kept in the entry because the caption bar draws it too.
        if (entry.caption.IsEmpty())
            entry.caption = ToCString(entry.page->windowTitle());
        if (entry.caption.IsEmpty())
            entry.caption = entry.subCaption;
        const int level = entry.flags & kLevelMask;
        QTreeWidgetItem* item = level == kTopLevel || parents.empty()
                                    ? new QTreeWidgetItem(m_tree)
                                    : new QTreeWidgetItem(parents.top());
        item->setText(0, ToQString(entry.caption));
        // The index travels with the item, so a selection finds its page at whatever depth the
        // item sits.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        if (level == kTopLevel)
            parents.push(item);
        else if (level == kLastChild && !parents.empty())
            parents.pop();
        if (entry.flags & kExpanded)
            item->setExpanded(true);
    }
}

void CTreePropertySheet::InitSheet()
{
    m_initialised = true;
    m_tree = wvkit::Named(new QTreeWidget, "idc_8190");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFixedWidth(m_treeWidth);
    m_tree->setItemDelegate(new CutCaptionTips(m_tree));
    m_stack = wvkit::Named(new QStackedWidget, "idc_pages");
    m_caption = new CTreeSheetCaption(*this);
    // Adding in m_pages order makes the stack index equal to the page index. The stack becomes the
    // parent of the pages, which the destructor undoes.
    for (const cPropPage& entry : m_pages)
        m_stack->addWidget(entry.page);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Without a system frame the caption bar runs across the top and is the handle that moves the
    // window. Otherwise it sits above the page only, and the tree spans both grid rows.
    if (m_bCaptionless) {
        setWindowFlag(Qt::FramelessWindowHint);
        root->addWidget(m_caption);
    }
    root->addWidget(BuildBar(kTopBar));
    auto* body = new QGridLayout;
    body->setContentsMargins(kLeftMargin, kTopMargin, kRightMargin, kBottomMargin);
    body->setHorizontalSpacing(kGap);
    body->setVerticalSpacing(0);
    if (m_bCaptionless) {
        body->addWidget(m_tree, 1, 0);
    } else {
        body->addWidget(m_tree, 0, 0, 2, 1);
        body->addWidget(m_caption, 0, 1);
    }
    m_pageScroll = wvkit::Named(new QScrollArea, "idc_page_scroll");
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->setWidget(m_stack);
    body->addWidget(m_pageScroll, 1, 1);
    root->addLayout(body, 1);
    root->addWidget(BuildBar(kBottomBar));
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(kLeftMargin, 0, kRightMargin, kBottomMargin);
    root->addLayout(foot);
    QDialogButtonBox* buttons = wvkit::AddDialogFoot(this, foot, QDialogButtonBox::Cancel, [] { return true; });
    QPushButton* close = buttons->button(QDialogButtonBox::Cancel);
    close->setText("Close");
    if (m_bDisableButtons) {
        close->setEnabled(false);
        close->setAutoDefault(false);
        close->setDefault(false);
    }

    FillTree();
    if (m_captionFont.face.IsEmpty())
        SetCaptionFont("MS Sans Serif", 24, true);
    if (m_subCaptionFont.face.IsEmpty())
        SetSubCaptionFont("MS Sans Serif", 18, true);
    // Connected after FillTree, so that filling the tree cannot switch pages.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CTreePropertySheet::OnTreeSelection);
    // A first page outside the list opens page 0.
    m_stack->setCurrentIndex(m_firstPage < m_pages.size() ? static_cast<int>(m_firstPage) : 0);
    // Every page reads its file now, before the sheet shows.
    for (const cPropPage& entry : m_pages)
        entry.page->OnInitDialog();
}

void CTreePropertySheet::OnTreeSelection()
{
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    if (items.isEmpty())
        return;
    // Updates are held while page and caption change, so that both repaint together.
    setUpdatesEnabled(false);
    SetActivePage(items.front()->data(0, Qt::UserRole).toInt());
    setUpdatesEnabled(true);
}
