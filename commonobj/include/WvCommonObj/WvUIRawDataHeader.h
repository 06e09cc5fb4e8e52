// An opened folder of level-0 or level-1A slot files, held like an opened
// product file: its slot set and the tree items that show its slots and
// bands. WvUIRawDataHeaderManager keeps the list of opened slot folders.
#pragma once

#include "WvCommonObj/WvRawDataTreeItem.h"
#include "WvSlot/WvDataSetSlot.h"

#include <memory>

class QWidget;

class WvUIRawDataHeader : public CObject
{
    DECLARE_DYNAMIC(WvUIRawDataHeader)
public:
    WvUIRawDataHeader() = default;
    ~WvUIRawDataHeader() override;
    WvUIRawDataHeader(const WvUIRawDataHeader&) = delete;
    WvUIRawDataHeader& operator=(const WvUIRawDataHeader&) = delete;

    // Opens the folder as a 16-slot observation; a folder holding level-1A
    // pixel files opens at level 1A even when level-0 files are there too.
    BOOL ReadFile(CString folder);
    CString GetFilePath() const { return m_strFilePath; }
    CString GetFileName() const { return m_strFileName; }
    WvDataSetSlot* GetDataSet() const { return m_pDataSet.get(); }

    // Loads band `band` (-1: all) of slot `slot`; the counts or null.
    // columns and lines get the slot's sizes (0 for a slot not there).
    unsigned int* LoadData(int slot, int band, int& columns, int& lines);
    void UnLoadData(int slot, int);
    // "Slot%d", "Band%d" (1-based band) or both joined with "_".
    CString GetDataName(int slot, int band) const;
    CString GetName() const { return CString(); }
    CString GetItemName(int) const { return CString(); }

    int AddTreeItem(WvRawDataTreeItem* item);
    int GetItemCount() const { return static_cast<int>(m_items.GetCount()); }
    WvRawDataTreeItem* GetItem(int i) const;
    int GetLoadedItemCount() const { return 0; }

    void SetLoad(BOOL loaded) { m_bLoaded = loaded; }
    BOOL IsLoaded() const { return m_bLoaded; }
    int GetFileOpenSequence() const { return m_nFileOpenSequence; }
    void SetFileOpenSequence(int sequence) { m_nFileOpenSequence = sequence; }
    // The view that shows the folder (not owned); null when none.
    QWidget* GetWindowPointer() const { return m_pWindow; }
    void SetWindowPointer(QWidget* window) { m_pWindow = window; }

protected:
    // The slot name prefix of the folder's pixel files ("" when it holds
    // none); slotType 0 level 0, 1 level 1A, -1 none; kind stays 0.
    CString CheckRawDataFileName(CString folder, int& slotType, int& kind);

private:
    CTypedPtrList<CPtrList, WvRawDataTreeItem*> m_items;
    std::unique_ptr<WvDataSetSlot> m_pDataSet;
    QWidget* m_pWindow = nullptr;
    int m_nFileOpenSequence = 0;
    CString m_strFileName;
    CString m_strFilePath;
    BOOL m_bLoaded = FALSE;
};

class WvUIRawDataHeaderManager
{
public:
    WvUIRawDataHeaderManager() = default;
    ~WvUIRawDataHeaderManager();
    WvUIRawDataHeaderManager(const WvUIRawDataHeaderManager&) = delete;
    WvUIRawDataHeaderManager& operator=(const WvUIRawDataHeaderManager&) = delete;

    // Takes the header; its index.
    int AddHeader(WvUIRawDataHeader* header);
    int GetCount() const { return static_cast<int>(m_headers.GetCount()); }
    WvUIRawDataHeader* GetHeader(int i) const;
    // Remove and delete; 0 when the header is not in the list.
    BOOL RemoveHeader(WvUIRawDataHeader* header);
    BOOL RemoveHeader(int i);
    CString GetHeaderName(int) const { return CString(); }

private:
    CTypedPtrList<CPtrList, WvUIRawDataHeader*> m_headers;
};
