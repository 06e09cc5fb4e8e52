/*
 * Shows settings pages in a stack beside a list of their titles, where the list's current row
 * selects the page. AddPage keeps both in the same order and loads the page. Apply works in two
 * passes, so nothing is stored unless all pages are valid.
 */
#include "WvCommonCtrl/WvSheetDialog.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

WvSheetPage::WvSheetPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

WvSheetDialog::WvSheetDialog(const QString& title, QWidget* parent)
    : QDialog(parent), m_list(wvkit::Named(new QListWidget, "IDC_PAGE_LIST")),
      m_stack(wvkit::Named(new QStackedWidget, "IDC_PAGE_STACK"))
{
    setWindowTitle(title);
    m_list->setMaximumWidth(180);
    connect(m_list, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    auto* pages = new QHBoxLayout;
    pages->addWidget(m_list);
    pages->addWidget(m_stack, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                         [this] { return Apply(); });
}

void WvSheetDialog::AddPage(WvSheetPage* page)
{
    // The page enters the stack before its title enters the list, since selecting the first row at
    // once switches the stack to it.
    m_stack->addWidget(page);
    m_list->addItem(page->Title());
    if (m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
    page->Load();
}

int WvSheetDialog::PageCount() const
{
    return m_stack->count();
}

WvSheetPage* WvSheetDialog::Page(int index) const
{
    // The cast holds because AddPage is what fills the stack, and it takes only a WvSheetPage.
    return static_cast<WvSheetPage*>(m_stack->widget(index));
}

int WvSheetDialog::CurrentPage() const
{
    return m_stack->currentIndex();
}

void WvSheetDialog::SetCurrentPage(int index)
{
    m_list->setCurrentRow(index);
}

bool WvSheetDialog::Apply()
{
    for (int i = 0; i < PageCount(); ++i) {
        const QString message = Page(i)->Validate();
        if (!message.isEmpty()) {
            // Bring the refused page forward, so that the message appears with its fields in view.
            SetCurrentPage(i);
            wvkit::ShowError(message);
            return false;
        }
    }
    for (int i = 0; i < PageCount(); ++i)
        Page(i)->Store();
    emit Applied();
    return true;
}
