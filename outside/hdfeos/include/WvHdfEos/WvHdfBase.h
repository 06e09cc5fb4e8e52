// The model of one product file as the product file editor sees it: its
// kind, its path and the tree of its items. All kinds read the same way;
// the kind says which product family the file belongs to.
#pragma once

#include "WvHdfEos/WvHdfItem.h"

#include "platform/cobject.h"
#include "platform/cstring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where the library reports its errors: set once by the program at start;
// without it errors only go to the last error and the daily log.
using WvHdfEosErrorSink = std::function<void(const CString& text)>;
void WvHdfEos_Init(WvHdfEosErrorSink sink);
// Reports one error through the sink and the last error; returns 0.
int WvHdfEos_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Decides, before HDF5 parses a file in this process, whether it may: the
// refusal (the file's name and why), or "" to go on, for the file open on
// descriptor, which path named when the editor opened it, and which HDF5
// then reads. Set once by the program at start, as every other program
// puts its opens behind the product check; without it every file is read.
using WvHdfEosFileCheck = std::function<CString(const CString& path, int descriptor)>;
void WvHdfEos_SetFileCheck(WvHdfEosFileCheck check);

class WvHdfBase : public CObject {
public:
    // The editor's product kinds, which are not the data-set sub-types.
    enum Kind { kL1B = 0, kL2A = 3, kL2B = 4, kL2C = 5, kL2P = 7, kL2AUX = 9, kGeneral = 13, kHdf4 = 15 };

    explicit WvHdfBase(int kind) : m_kind(kind) {}
    ~WvHdfBase() override;

    // The kind of the file at path; a file of no known kind counts as general.
    static int ReadVEXADataType(const CString& path);

    // Element types of new files, the editor's codes.
    enum DataType { kChar = 1, kUChar, kShort, kUShort, kInt, kUInt, kFloat, kDouble };

    int GetKind() const { return m_kind; }
    // The data-set sub-type of a kind; 0 for a kind that has none.
    static int SubTypeOf(int kind);
    // Writes a new file of the model's kind at path, whole or not at all:
    // the grid "Image Data" of size.cx columns x size.cy rows on the system
    // projection, one field per name of `fields` of element type `dataType`
    // with fillText's value as fill value (never-written values read as
    // it), and the file attributes of the kind. Nonzero on success.
    virtual int OnNewHdf(const CString& path, int dataType, CSize size, const CString& fillText,
                         const std::vector<CString>& fields);
    // The point part of another model's file (its scene, time, projection
    // and provenance attributes), taken to be written by the next OnNewHdf
    // into the new file, before it replaces any file.
    void CopyPoint(const WvHdfBase* source);

    // Loads the item tree of path (importFlag 1 for a file read only as an
    // import source). Nonzero on success.
    virtual int OnOpenHdf(const CString& path, int importFlag);

    // Reads what opening and showing the file touches first: every item's
    // attributes and the first and last value of every field that opens.
    // Nonzero when all of it could be read.
    int ReadEveryItem();

    // The first item of `rank` within `depth` levels of the root (the root
    // counts as level 1); FindHdfItem(3, kRankFile) is the root.
    WvHdfItem* FindHdfItem(int depth, int rank) const;
    // The n-th field (from 0) in tree order; null when there is none.
    WvHdfItem* FindGrid(int n) const;
    CString GetFullPath() const { return m_path; }
    CString GetFileName() const;

    // The file, opened read-only when first asked for (an HDF5 id, negative
    // when it cannot be opened); CloseFile lets a replaced file be read anew.
    int64_t FileId();
    void CloseFile();

private:
    // Writes the copied point part into temp, the staged new file at path.
    int WritePoint(const std::string& temp, const CString& path);

    int m_kind;
    CString m_path;
    std::unique_ptr<WvHdfItem> m_root;
    int64_t m_file = -1;
    std::string m_pointSource;
};

// The product families. Each reads as the base does; they differ in the
// files they create.
class WvHdfL1B : public WvHdfBase { public: WvHdfL1B() : WvHdfBase(kL1B) {} };
class WvHdfL2A : public WvHdfBase { public: WvHdfL2A() : WvHdfBase(kL2A) {} };
class WvHdfL2B : public WvHdfBase { public: WvHdfL2B() : WvHdfBase(kL2B) {} };
class WvHdfL2C : public WvHdfBase { public: WvHdfL2C() : WvHdfBase(kL2C) {} };
class WvHdfL2P : public WvHdfBase { public: WvHdfL2P() : WvHdfBase(kL2P) {} };
class WvHdfL2AUX : public WvHdfBase { public: WvHdfL2AUX() : WvHdfBase(kL2AUX) {} };
class WvHdfGeneral : public WvHdfBase { public: WvHdfGeneral() : WvHdfBase(kGeneral) {} };
