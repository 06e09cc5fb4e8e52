/*
 * Builds the search bar and turns its buttons into calls on the view's grid. Find puts the search
 * position back to the first cell and then runs the same step as Next, which carries the position
 * from hit to hit; All and Replace go through the grid without using that position. While the grid
 * has no data, nothing is searched and no message appears. A resize decides whether the two groups
 * stand side by side or stacked, and each change of height or visibility has the view lay itself
 * out again.
 */
#include "WvDlgToolbar.h"

#include "CWvDataGenView.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include "platform/messagebox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <string>

namespace {

// Search texts go to the grid as UTF-8, the encoding the item model also uses for cell texts.
CString EditText(const QLineEdit* edit)
{
    return CString(edit->text().toUtf8().constData());
}

}  // namespace

WvDlgToolbar::WvDlgToolbar(CWvDataGenView* view) : QWidget(view), m_view(view)
{
    setObjectName("IDD_DIALOG_TOOLBAR");
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    QPushButton* close = wvkit::NamedButton("idc_1031", "X");
    close->setFixedWidth(24);
    layout->addWidget(close, 0, Qt::AlignTop);
    // Kept in a member because resizeEvent flips its direction; addLayout makes it part of the
    // bar's own layout.
    m_groups = new QBoxLayout(QBoxLayout::LeftToRight);
    m_groups->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_groups, 1);

    auto* findGroup = new QGroupBox("Find", this);
    auto* findRow = new QHBoxLayout(findGroup);
    findRow->setContentsMargins(4, 0, 4, 0);
    m_find = wvkit::Named(new QLineEdit(findGroup), "idc_1030");
    findRow->addWidget(m_find);
    QPushButton* find = wvkit::NamedButton("idc_1032", "Find");
    QPushButton* next = wvkit::NamedButton("idc_1033", "Next");
    QPushButton* all = wvkit::NamedButton("idc_1034", "All");
    for (QPushButton* b : {find, next, all})
        findRow->addWidget(b);
    m_groups->addWidget(findGroup, 1);

    auto* replaceGroup = new QGroupBox("Replace", this);
    auto* replaceRow = new QHBoxLayout(replaceGroup);
    replaceRow->setContentsMargins(4, 0, 4, 0);
    m_from = wvkit::Named(new QLineEdit(replaceGroup), "idc_1027");
    m_to = wvkit::Named(new QLineEdit(replaceGroup), "idc_1028");
    QPushButton* replace = wvkit::NamedButton("idc_1029", "Replace");
    replaceRow->addWidget(m_from);
    replaceRow->addWidget(new QLabel("=>", replaceGroup));
    replaceRow->addWidget(m_to);
    replaceRow->addWidget(replace);
    m_groups->addWidget(replaceGroup, 1);
    // Each text holds a value as the grid shows it, and each button its
    // word, however narrow the window.
    const int valueWidth = fontMetrics().horizontalAdvance("-0000000.000000") + 12;
    for (QLineEdit* edit : {m_find, m_from, m_to})
        edit->setMinimumWidth(valueWidth);
    for (QPushButton* b : {find, next, all, replace})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    for (QPushButton* b : {find, next, all, replace})
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    connect(close, &QPushButton::clicked, this, &WvDlgToolbar::OnToggle);
    connect(find, &QPushButton::clicked, this, &WvDlgToolbar::OnFind);
    connect(next, &QPushButton::clicked, this, &WvDlgToolbar::OnNext);
    connect(all, &QPushButton::clicked, this, &WvDlgToolbar::OnAll);
    connect(replace, &QPushButton::clicked, this, &WvDlgToolbar::OnReplace);
    // Return in the find text searches from the start; nowhere else does a
    // key act, and no key closes the bar.
    for (QPushButton* b : {close, find, next, all, replace})
        b->setAutoDefault(false);
    connect(m_find, &QLineEdit::returnPressed, this, &WvDlgToolbar::OnFind);
    // Hidden explicitly, so that showing the view does not bring the bar up with it; OnToggle does
    // that.
    hide();
}

// One row when both groups fit side by side, else the replace group under
// the find group, so no text or button is cut.
void WvDlgToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Changed once the view's layout has placed the bar, never inside it.
    QMetaObject::invokeMethod(this, [this] {
        const bool stacked = width() < OneRowWidth();
        // RecalcLayout can resize the bar and so bring control back here; leaving when the
        // direction already fits ends that cycle. If one row needs 740 pixels, a width of 700
        // stacks the groups and doubles the height from 45 to 90.
        if (stacked == (m_groups->direction() == QBoxLayout::TopToBottom))
            return;
        m_groups->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        setFixedHeight(stacked ? 2 * kHeight : kHeight);
        m_view->RecalcLayout();
    }, Qt::QueuedConnection);
}

// Relies on the constructor's order: item 0 of the layout is the close button, and m_groups holds
// widgets only. With margins of 2 and 2, a button of 24, spacings of 6 and groups of 300 and 400,
// the sum is 4 + 24 + 6 + 300 + 6 + 400 = 740.
int WvDlgToolbar::OneRowWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    int sum = margins.left() + margins.right() + layout()->itemAt(0)->widget()->width() + layout()->spacing();
    for (int i = 0; i < m_groups->count(); ++i)
        sum += m_groups->itemAt(i)->widget()->minimumSizeHint().width() + (i ? m_groups->spacing() : 0);
    return sum;
}

void WvDlgToolbar::OnToggle()
{
    setVisible(!isVisible());
    m_view->RecalcLayout();
}

void WvDlgToolbar::OnFind()
{
    // Rows and columns of the search count from 1, while model indexes count from 0.
    m_row = 1;
    m_column = 1;
    OnNext();
}

void WvDlgToolbar::OnNext()
{
    CGridCtrl* grid = m_view->Grid();
    if (!grid->Model()->Data())
        return;
    const CString value = EditText(m_find);
    if (!grid->FindNext(m_row, m_column, value)) {
        platform::MessageBox("Not found. [" + std::string(value.GetString()) + "]", {}, MB_OK);
        return;
    }
    // The position now names the hit: row 3, column 5 is model cell (2, 4).
    const QModelIndex cell = grid->Model()->index(m_row - 1, m_column - 1);
    grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(cell);
    // Steps past the hit, or the next search would start on the same cell and find it again.
    ++m_column;
}

void WvDlgToolbar::OnAll()
{
    CGridCtrl* grid = m_view->Grid();
    if (!grid->Model()->Data())
        return;
    const int count = grid->FindAll(EditText(m_find));
    platform::MessageBox(count > 0 ? "Number that find = " + std::to_string(count) : std::string("Not found"), {},
                         MB_OK);
}

void WvDlgToolbar::OnReplace()
{
    CGridCtrl* grid = m_view->Grid();
    if (!grid->Model()->Data())
        return;
    const int count = grid->ReplaceAll(EditText(m_from), EditText(m_to));
    // Painted at once rather than queued, so the new values are on screen while the message box is
    // open.
    grid->viewport()->repaint();
    platform::MessageBox(count > 0 ? "Replace count = " + std::to_string(count) : std::string("Not found"), {},
                         MB_OK);
}
