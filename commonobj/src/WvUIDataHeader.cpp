/*
 * Reads a product file's metadata and builds one tree item for each of its data entries, then
 * keeps such headers in an ordered list. A header owns its items and its metadata, and the manager
 * owns the headers. The AddHeader overloads that read go through Keep, so a header that failed to
 * read does not enter the list. Indices are positions in the list and shift when an earlier header
 * is removed.
 */
#include "WvCommonObj/WvUIDataHeader.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDataSet/WvDataSet.h"

IMPLEMENT_DYNAMIC(WvUIDataHeader, CObject)

WvUIDataHeader::~WvUIDataHeader()
{
    Destroy();
}

void WvUIDataHeader::Destroy()
{
    // The items were built with a pointer to m_meta, so they are deleted while it still exists.
    // Clearing both pointers lets Destroy run again, from a new read or the destructor.
    if (m_items) {
        while (!m_items->IsEmpty())
            delete m_items->RemoveHead();
        delete m_items;
        m_items = nullptr;
    }
    delete m_meta;
    m_meta = nullptr;
}

BOOL WvUIDataHeader::ReadFile(CString folder, CString name, CString colorFile, WvDataParmColorTable* colorTables)
{
    Destroy();
    m_items = new CTypedPtrList<CPtrList, WvObjectTreeItem*>(10);
    m_meta = new WvObjectHDFMeta;
    // After a failed read the header holds an empty item list and its metadata object, so
    // GetItemCount gives 0.
    return MakeItems(m_meta->ReadFileMeta(folder, name), colorFile, colorTables);
}

BOOL WvUIDataHeader::ReadDataSet(WvDataSet* dataSet, CString folder, CString name, CString colorFile,
                                 WvDataParmColorTable* colorTables)
{
    Destroy();
    m_items = new CTypedPtrList<CPtrList, WvObjectTreeItem*>(10);
    m_meta = new WvObjectHDFMeta;
    const BOOL opened = m_meta->ReadFileMeta(dataSet, folder, name);
    // A null data set is not adopted; a non-null one is the metadata's now.
    return MakeItems(opened, colorFile, colorTables);
}

// A colour file takes precedence over the passed tables. With neither, the item keeps the colours
// it was constructed with.
BOOL WvUIDataHeader::MakeItems(BOOL opened, CString colorFile, WvDataParmColorTable* colorTables)
{
    if (!opened)
        return 0;
    for (int i = 0; i < m_meta->GetDataCount(); ++i) {
        auto* item = new WvObjectTreeItem(m_meta, i);
        if (colorFile.IsEmpty()) {
            if (colorTables)
                item->SetColorTable(*colorTables);
        } else {
            item->ReadColorTable(colorFile);
        }
        m_items->AddTail(item);
    }
    return 1;
}

int WvUIDataHeader::GetItemCount() const
{
    return m_items ? static_cast<int>(m_items->GetCount()) : 0;
}

// FindIndex walks the list from its head, so a loop over GetItem costs quadratic time. The pointer
// still belongs to the header and dies with its next read.
WvObjectTreeItem* WvUIDataHeader::GetItem(int i) const
{
    if (!m_items || i < 0 || i >= GetItemCount())
        return nullptr;
    return m_items->GetAt(m_items->FindIndex(i));
}

CString WvUIDataHeader::GetItemName(int i) const { return m_meta ? m_meta->GetImageName(i) : CString(); }
CString WvUIDataHeader::GetFileName() const { return m_meta ? m_meta->GetFilename() : CString(); }
CString WvUIDataHeader::GetFilePath() const { return m_meta ? m_meta->GetFilePath() : CString(); }
CString WvUIDataHeader::GetFullPath() const { return m_meta ? m_meta->GetFullPath() : CString(); }

int WvUIDataHeader::GetLoadedItemCount() const
{
    int n = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->IsLoaded())
            ++n;
    return n;
}

// ---- the list ----

WvUIDataHeaderManager::WvUIDataHeaderManager() : m_headers(new CTypedPtrList<CPtrList, WvUIDataHeader*>(10)) {}

WvUIDataHeaderManager::~WvUIDataHeaderManager()
{
    RemoveAllHeader();
    delete m_headers;
}

// Takes over the header in both cases: it is deleted after a failed read and listed otherwise. The
// result is its index, or -1.
int WvUIDataHeaderManager::Keep(WvUIDataHeader* header, BOOL read)
{
    if (!read) {
        delete header;
        return -1;
    }
    return AddHeader(header);
}

int WvUIDataHeaderManager::AddHeader(CString folder, CString name, WvDataParmColorTable* colorTables)
{
    auto* header = new WvUIDataHeader;
    return Keep(header, header->ReadFile(folder, name, CString(), colorTables));
}

int WvUIDataHeaderManager::AddHeader(CString folder, CString name, CString colorFile)
{
    auto* header = new WvUIDataHeader;
    return Keep(header, header->ReadFile(folder, name, colorFile, nullptr));
}

int WvUIDataHeaderManager::AddHeader(WvDataSet* dataSet, CString folder, CString name,
                                     WvDataParmColorTable* colorTables)
{
    auto* header = new WvUIDataHeader;
    return Keep(header, header->ReadDataSet(dataSet, folder, name, CString(), colorTables));
}

// The list becomes the owner and will delete the header, so it must come from new and be added
// once.
int WvUIDataHeaderManager::AddHeader(WvUIDataHeader* header)
{
    m_headers->AddTail(header);
    return GetCount() - 1;
}

int WvUIDataHeaderManager::GetCount() const
{
    return static_cast<int>(m_headers->GetCount());
}

WvUIDataHeader* WvUIDataHeaderManager::GetHeader(int i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_headers->GetAt(m_headers->FindIndex(i));
}

WvUIDataHeader* WvUIDataHeaderManager::GetHeader(WvObjectHDFMeta* meta) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetHeader(i)->GetMeta() == meta)
            return GetHeader(i);
    return nullptr;
}

CString WvUIDataHeaderManager::GetHeaderName(int i) const
{
    const WvUIDataHeader* header = GetHeader(i);
    return header ? header->GetFileName() : CString();
}

// There is one entry per header, in list order, so positions here match GetHeader indices.
std::vector<std::string> WvUIDataHeaderManager::GetFullPaths() const
{
    std::vector<std::string> paths;
    for (int i = 0; i < GetCount(); ++i)
        paths.push_back(GetHeader(i)->GetFullPath().str());
    return paths;
}

// Null or a header not in this list gives 0 and deletes nothing. After success the caller's
// pointer is dangling, and headers behind it move down by one index.
BOOL WvUIDataHeaderManager::RemoveHeader(WvUIDataHeader* header)
{
    POSITION pos = header ? m_headers->Find(header) : nullptr;
    if (!pos)
        return 0;
    m_headers->RemoveAt(pos);
    delete header;
    return 1;
}

BOOL WvUIDataHeaderManager::RemoveHeader(WvObjectHDFMeta* meta)
{
    // A lookup that finds nothing passes null on, which the pointer overload answers with 0.
    return RemoveHeader(GetHeader(meta));
}

BOOL WvUIDataHeaderManager::RemoveHeader(int i)
{
    return RemoveHeader(GetHeader(i));
}

// Returns how many headers were deleted. The list object itself remains, so new headers can be
// added afterwards; the destructor deletes it.
int WvUIDataHeaderManager::RemoveAllHeader()
{
    if (!m_headers)
        return 0;
    int n = 0;
    while (!m_headers->IsEmpty()) {
        delete m_headers->RemoveTail();
        ++n;
    }
    return n;
}
