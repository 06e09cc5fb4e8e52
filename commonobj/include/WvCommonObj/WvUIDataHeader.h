// The product files a program has opened: one header per file (its
// WvObjectHDFMeta and one WvObjectTreeItem per image, each with its colour
// table) and the program-wide list of headers in opening order.
#pragma once

#include <platform/afx.h>

#include <string>
#include <vector>

class WvDataParmColorTable;
class WvDataSet;
class WvObjectHDFMeta;
class WvObjectTreeItem;

class WvUIDataHeader : public CObject
{
    DECLARE_DYNAMIC(WvUIDataHeader)
public:
    WvUIDataHeader() = default;
    ~WvUIDataHeader() override;
    WvUIDataHeader(const WvUIDataHeader&) = delete;
    WvUIDataHeader& operator=(const WvUIDataHeader&) = delete;

    // Deletes the items, then the metadata they point to.
    void Destroy();
    BOOL ReadFile(CString folder, CString name, CString colorFile, WvDataParmColorTable* colorTables);
    // The metadata takes ownership of dataSet, also when reading fails.
    BOOL ReadDataSet(WvDataSet* dataSet, CString folder, CString name, CString colorFile,
                     WvDataParmColorTable* colorTables);

    WvObjectHDFMeta* GetMeta() const { return m_meta; }
    int GetItemCount() const;
    WvObjectTreeItem* GetItem(int i) const;
    CString GetItemName(int i) const;
    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFullPath() const;
    int GetLoadedItemCount() const;

private:
    BOOL MakeItems(BOOL opened, CString colorFile, WvDataParmColorTable* colorTables);

    CTypedPtrList<CPtrList, WvObjectTreeItem*>* m_items = nullptr;
    WvObjectHDFMeta* m_meta = nullptr;
};

class WvUIDataHeaderManager
{
public:
    WvUIDataHeaderManager();
    ~WvUIDataHeaderManager();
    WvUIDataHeaderManager(const WvUIDataHeaderManager&) = delete;
    WvUIDataHeaderManager& operator=(const WvUIDataHeaderManager&) = delete;

    // Each returns the new header's index, or -1 when the file could not be
    // read (the header is gone then, with a given data set).
    int AddHeader(CString folder, CString name, WvDataParmColorTable* colorTables);
    int AddHeader(CString folder, CString name, CString colorFile);
    int AddHeader(WvDataSet* dataSet, CString folder, CString name, WvDataParmColorTable* colorTables);
    int AddHeader(WvUIDataHeader* header);

    int GetCount() const;
    WvUIDataHeader* GetHeader(int i) const;
    WvUIDataHeader* GetHeader(WvObjectHDFMeta* meta) const;
    CString GetHeaderName(int i) const;
    // The full path of every opened file: what no writer may replace.
    std::vector<std::string> GetFullPaths() const;
    BOOL RemoveHeader(WvUIDataHeader* header);
    BOOL RemoveHeader(WvObjectHDFMeta* meta);
    BOOL RemoveHeader(int i);
    int RemoveAllHeader();

private:
    int Keep(WvUIDataHeader* header, BOOL read);

    CTypedPtrList<CPtrList, WvUIDataHeader*>* m_headers;
};
