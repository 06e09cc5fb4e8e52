// A shapefile: the main file (.shp) and its index (.shx), no attribute
// table. Opens or creates the pair, reads records into shapes, appends or
// replaces records, keeps the file's bounding box, and rewrites both headers
// and the index on Close.
//
// Every offset, length and count taken from the files is checked against
// the files' real sizes before anything is read or allocated; a pair that
// does not hold together is refused at Open with the reason in the last
// error (WvUtil_GetLastError).
//
// An update never changes the files in place: Open for update and Create
// work on staged copies beside the files, and Close puts each of them in
// place whole. Until then, and when Close fails, the files on disk stay as
// they were.
#pragma once

#include "WvProc/WvShape.h"

#include "platform/cstring.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {
class StagedFile;
}

class WvShapeFile {
public:
    // No shapefile holds more records than this.
    static constexpr int kMaxRecords = 256000000;

    WvShapeFile();
    virtual ~WvShapeFile();
    WvShapeFile(const WvShapeFile&) = delete;
    WvShapeFile& operator=(const WvShapeFile&) = delete;

    // Opens baseName + ".shp" and ".shx"; access "rb+", "r+b" or "r+" for
    // update, anything else read-only. 1 on success.
    int Open(CString baseName, CString access);
    // Creates an empty pair of the given shape type, open for update. The
    // files appear at Close. 1 on success.
    int Create(CString baseName, int shapeType);
    // Writes headers and index when something changed and puts the files in
    // place. 1 on success (also when nothing was open); 0 when writing
    // failed, and the files on disk are then unchanged.
    int Close();

    // The index, or -1.
    int ReadShape(int index, WvShape* shape);
    // index -1 appends, a record's index replaces it. The record's index,
    // or -1.
    int WriteShape(int index, WvShape* shape);
    int RewindShape(WvShape* shape) { return shape->RewindShape(); }

    int GetShapeType() const { return m_nShapeType; }
    int GetRecordCount() const { return m_nRecords; }
    // x, y, z, m each.
    double* GetBoxLower() { return m_lower; }
    double* GetBoxUpper() { return m_upper; }

protected:
    int WriteHeader();
    int ResetBox(WvShape* shape);

private:
    int OpenFiles(const CString& baseName, bool update, bool create);
    int ReadIndex(long long shpSize, long long shxSize);
    // Closes the files and discards staged copies not put in place.
    void Release();
    int Refuse(const CString& reason);

    FILE* m_pShp = nullptr;
    FILE* m_pShx = nullptr;
    int m_nShapeType = 0;
    int m_nFileSize = 0;
    int m_nRecords = 0;
    std::vector<int> m_offsets;
    std::vector<int> m_sizes;
    double m_lower[4] = {0, 0, 0, 0};
    double m_upper[4] = {0, 0, 0, 0};
    int m_bUpdated = 0;
    std::vector<unsigned char> m_record;
    int m_bOpened = 0;

    CString m_strBaseName;
    bool m_bUpdate = false;
    // Set by Create: the new pair goes in place at Close even when empty.
    bool m_bCreated = false;
    // A failed write: Close then discards the staged copies.
    bool m_bFailed = false;
    std::unique_ptr<platform::StagedFile> m_stagedShp;
    std::unique_ptr<platform::StagedFile> m_stagedShx;
};
