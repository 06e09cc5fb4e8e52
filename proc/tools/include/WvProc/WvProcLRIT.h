// LRIT dissemination images of one level-2 product file: for every entry of
// the LRIT list (L2ParameterLRIT.ini) one product coloured with its table of
// TALV_color.ini, resized and saved as an image; the first three images are
// also wrapped into LRIT files (WvLRITFileWriter).
//
// Every failed entry and every failed LRIT file is reported, and the run
// then fails; the entries after it are still made.
#pragma once

#include "WvProc/WvProcL2.h"

#include "platform/ctime.h"

class WvDataParmLRIT;
class WvDataSetL2;
class WvParmColorTable;
struct WvParmLRIT;

class WvProcLRIT : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcLRIT)
public:
    // LRIT files made from one product file.
    static constexpr int kMaxLRITFiles = 3;

    WvProcLRIT(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcLRIT() override;

    // The window (start, edge) is the part of the product file read.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* data, CString imageFolder,
               CString lritFolder, CString colourFolder, int start[2], int edge[2]);

    // Public so that a program can run it on its own thread.
    int GenerateL2() override;

    // FreeImage's format code of a format word (case ignored): BMP 0 ... CUT
    // 21, JPEG and JPG 2; -1 for any other word.
    static int GetImageFormat(CString name);

protected:
    // Colours the window's values (edge-sized, row by row) into a 24-bit
    // picture whose width is the edge width rounded up to a multiple of 4
    // (added columns in the fill colour), and saves it resized in the
    // record's format; imagePath gets the format's extension. Nonzero on
    // success.
    int SetBitmap(WvDataParmLRIT* parm, WvParmColorTable& table, CString& imagePath, const float* values,
                  float fill);

private:
    // One entry; 0 after its report when it failed. `lritFiles` counts the
    // LRIT files written so far.
    int MakeEntry(WvDataParmLRIT& parm, const WvParmLRIT& entry, CTime fileTime, int& lritFiles);

    WvDataSetL2* m_pData = nullptr;
    CString m_strImageFolder;
    CString m_strLRITFolder;
    CString m_strColourFolder;
};
