// One workspace-tree item of an opened slot folder: a slot, a band, or a
// band of a slot, with its load state and the view that shows it.
#pragma once

#include "platform/afx.h"

class QWidget;

class WvRawDataTreeItem : public CObject
{
    DECLARE_DYNAMIC(WvRawDataTreeItem)
public:
    WvRawDataTreeItem() = default;

    void SetData(int fileIndex, int slot, int band);
    void SetSaving(int slot, int band);
    void SetSlot(int slot) { m_nSlot = slot; }
    void SetIndex(int index) { m_nIndex = index; }
    void SetFileIndex(int fileIndex) { m_nFileIndex = fileIndex; }
    int GetFileIndex() const { return m_nFileIndex; }
    int GetSlotIndex() const { return m_nSlot; }
    int GetBandIndex() const { return m_nBand; }
    void SetLoad(BOOL loaded) { m_bLoaded = loaded; }
    BOOL IsLoaded() const { return m_bLoaded; }
    // The view that shows the item (not owned); null when none.
    QWidget* GetWindowPointer() const { return m_pWindow; }
    void SetWindowPointer(QWidget* window) { m_pWindow = window; }

private:
    QWidget* m_pWindow = nullptr;
    int m_nSlot = -1;
    int m_nBand = -1;
    int m_nIndex = -1;
    BOOL m_bLoaded = FALSE;
    int m_nFileIndex = 0;
};
