/*
 * Binds one document to a grid over one item and carries edits, imports, fills and saves between
 * them. SetItem has to succeed first: the transfers, the fill and SaveItem return 0 until Ready()
 * holds. Windows on the same item share its values, and the host's list tells which window is the
 * last. That last window asks about unsaved changes and destroys the values when it goes.
 */
#include "CWvDataGenView.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"
#include "WvHdfEos/WvHdfItem.h"

#include "platform/messagebox.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CWvDataGenView::CWvDataGenView(CWvDataGenDoc* document, CWvDataGenViewHost* host, QWidget* parent)
    : WvView(document, parent), m_host(host), m_grid(new CGridCtrl(this)), m_searchBar(new WvDlgToolbar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBar);
    layout->addWidget(m_grid);
    // An edit marks the document first and then notifies, so that views updated by the
    // notification already find it modified.
    connect(m_grid->Model(), &WvItemGridModel::Edited, this, [this] {
        GetDocument()->SetModified(1);
        GetDocument()->NotifyChanged(0);
    });
    connect(document, &CWvDataGenDoc::TitleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        if (parentWidget())
            parentWidget()->setWindowTitle(title);
    });
}

CWvDataGenView::~CWvDataGenView()
{
    Release();
}

// Leaves the list of windows of the item, once; the values go with the
// last window.
void CWvDataGenView::Release()
{
    // The bold mark in the tree goes only with the item's last window, so the question is put
    // while m_host and m_item are still set.
    if (m_host) {
        if (!ShownElsewhere())
            m_host->SetItemBold(m_item, false);
        m_host->RemoveChildFrame(this);
    }
    // Detach asks the host again whether the item is shown elsewhere, so m_host is cleared after
    // it. Cleared earlier, the values would be destroyed under another window. A second Release
    // finds both pointers null and only empties the grid.
    Detach();
    m_host = nullptr;
}

void CWvDataGenView::OnUpdate(int)
{
    m_grid->viewport()->update();
}

void CWvDataGenView::RecalcLayout()
{
    if (layout())
        layout()->activate();
}

bool CWvDataGenView::ShownElsewhere() const
{
    // Without a host the view counts as the item's only window.
    return m_host && m_host->FindItemFrame(m_item, this);
}

bool CWvDataGenView::Ready() const
{
    return Document() && m_item && m_item->GetOwner() && m_item->GetData();
}

int CWvDataGenView::SetItem(WvHdfItem* item)
{
    WvHdfData* data = item ? item->GetData() : nullptr;
    if (!data || data->GetDataDim().cx <= 0 || data->GetDataDim().cy <= 0)
        return 0;
    m_item = item;
    m_grid->SetData(data);
    return 1;
}

int CWvDataGenView::Transfer(int result, bool marks)
{
    if (result && marks)
        GetDocument()->SetModified(1);
    return result;
}

int CWvDataGenView::ExportBinary(const CString& path)
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    return Transfer(m_grid->SaveDataBinary(path), false);
}

int CWvDataGenView::ExportText(const CString& path)
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    return Transfer(m_grid->SaveDataText(path, ","), false);
}

int CWvDataGenView::ImportBinary(const CString& path)
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    return Transfer(m_grid->LoadDataBinary(path), true);
}

int CWvDataGenView::ImportText(const CString& path)
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    // A load stopped part-way keeps the cells it set: those are changes too.
    const int result = m_grid->LoadDataText(path, ",");
    if (m_item->GetData()->IsModified())
        GetDocument()->SetModified(1);
    return result;
}

int CWvDataGenView::SetFillValue(const CString& text)
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    // The null buffer of length 0 leaves the text as the source of the values. The grid reloads
    // whatever the result, but only success marks the document.
    const int result = m_item->GetData()->SetData(nullptr, 0, text);
    m_grid->Model()->Reload();
    return Transfer(result, true);
}

int CWvDataGenView::SaveItem()
{
    if (!Ready())
        return 0;
    wvkit::WaitCursor wait;
    // A failed write keeps the modified mark, and closeEvent then keeps the window open.
    if (!m_item->WriteData(m_item->GetOwner()->GetFullPath()))
        return 0;
    GetDocument()->SetModified(0);
    m_grid->Model()->Reload();
    return 1;
}

void CWvDataGenView::Detach()
{
    // The grid lets go of the values before they can be destroyed below.
    m_grid->SetData(nullptr);
    // The values stay while another window ("New Window") shows them.
    if (m_item && !ShownElsewhere())
        m_item->DestroyAllData();
    m_item = nullptr;
}

void CWvDataGenView::closeEvent(QCloseEvent* event)
{
    // Only the last window of the values asks. A window whose close was
    // accepted no longer counts, also while it waits to be deleted: when
    // the frame closes every window, the item's last one still asks.
    const bool last = !(m_item && ShownElsewhere());
    if (GetDocument() && GetDocument()->IsModified() && last) {
        const std::string text = "Save changes to " + GetDocument()->DisplayTitle().toStdString() + "?";
        const int answer = platform::MessageBox(text, {}, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
        // Cancel and a failed save both keep the window. No goes on closing, and Release then
        // drops the unsaved values.
        if (answer == IDCANCEL || (answer == IDYES && !SaveItem())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    Release();
}
