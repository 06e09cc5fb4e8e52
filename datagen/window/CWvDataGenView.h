// The view of a grid window: the grid over one item and the item's
// operations (transfers, fill value, saving into the file). Closing a
// window with unsaved values asks first.
#pragma once

#include "CGridCtrl.h"
#include "CWvDataGenDoc.h"
#include "CWvDataGenViewHost.h"
#include "WvDlgToolbar.h"

#include "WvCommonCtrl/WvView.h"

#include "platform/cstring.h"

class WvHdfItem;

class CWvDataGenView : public WvView {
    Q_OBJECT
public:
    // host (not owned, may be null) lives longer than the view or lets go
    // of it first through SetHost(nullptr).
    CWvDataGenView(CWvDataGenDoc* document, CWvDataGenViewHost* host, QWidget* parent = nullptr);
    ~CWvDataGenView() override;

    CWvDataGenDoc* GetDocument() const { return static_cast<CWvDataGenDoc*>(Document()); }
    CGridCtrl* Grid() const { return m_grid; }
    WvHdfItem* GetItem() const { return m_item; }
    WvDlgToolbar* SearchBar() const { return m_searchBar; }
    // Lays the search bar (when shown) and the grid out again.
    void RecalcLayout();

    // 0 when the item has no values or a zero side.
    int SetItem(WvHdfItem* item);
    // Each returns the transfer's result; only a successful import or fill
    // marks the document modified.
    int ExportBinary(const CString& path);
    int ExportText(const CString& path);
    int ImportBinary(const CString& path);
    int ImportText(const CString& path);
    int SetFillValue(const CString& text);
    // Writes the values into the item's file; clears the modified mark.
    int SaveItem();
    // Lets go of the item before its file model goes.
    void Detach();
    void SetHost(CWvDataGenViewHost* host) { m_host = host; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Another window of the values changed them.
    void OnUpdate(int hint) override;

private:
    bool Ready() const;
    void Release();
    int Transfer(int result, bool marks);

    // Another window shows the item.
    bool ShownElsewhere() const;

    CWvDataGenViewHost* m_host;
    CGridCtrl* m_grid;
    WvDlgToolbar* m_searchBar;
    WvHdfItem* m_item = nullptr;
};
