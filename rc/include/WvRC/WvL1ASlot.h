// One level-1A slot in memory: ten bands shaped like the level-0 slot it
// comes from (radiance in bands 0 to 7, the raw dark images in 8 and 9),
// written as the four files "VEXA_1A_<ref>_<block>.pxl/.aux/.ax2/.hdr".
#pragma once

#include "WvRC/WvL1ABand.h"
#include "WvRC/WvL1AHdr.h"
#include "WvRC/WvL1APxl.h"

#include "platform/afx.h"

#include <memory>
#include <vector>

class WvL0Slot;
class WvL1AConvTable;

class WvL1ASlot {
public:
    WvL1ASlot() = default;
    WvL1ASlot(const WvL1ASlot&) = delete;
    WvL1ASlot& operator=(const WvL1ASlot&) = delete;

    int Create(WvL0Slot& l0);
    int CreateAllSlot(WvL0Slot& l0);
    int Create(int bands, int lines, int cells);
    int CreateAllSlot(int bands, int lines, int cells);
    // Creates the ten bands and reads the radiance of a pixel file.
    int Create(CString pxlPath, const WvL1AConvTable& table, int bands, int lines, int cells);
    void DestroyAllSlot();
    void Destroy() { DestroyAllSlot(); }

    // Writes the four files into folder as one set: all are put in place
    // together once each is whole, or none is (0, logged). A file of the
    // set that is there already is never replaced: the save then fails.
    int Save(CString folder, WvL0Slot& l0, const WvL1AConvTable& table);
    // The four files Save writes into folder for l0: pixel, aux, ax2, header.
    static std::vector<CString> Files(CString folder, const WvL0Slot& l0);
    int LoadHdr(CString folder, CString hdrName);
    int LoadPxl(CString path, const WvL1AConvTable& table);
    int LoadAux(CString path);
    // The records are not read back: 1.
    int LoadAx2(CString path);

    // Appends the pixel file names of the observation of the first listed
    // pixel file, slots 0 to 15 in order; 1 when at least one was appended.
    static int FindL1APxlFile(CString folder, CStringArray& out);

    // Smallest and largest radiance of the spectral bands; minimum stays the
    // largest finite double and maximum its negative without values.
    int GetMinMax(double& minimum, double& maximum) const;

    // "<pixel file>_dump.txt": a "#slot data(band:, line:, cell:)" line,
    // then per band a line with its record's AvgCoeff, HighTime, LowTime
    // and AccImageNumber and a line of values per line, "%d," of their
    // integer parts when asInteger, else "%g,". 0 without a pixel path or
    // bands, or when the file could not be written (logged).
    int Dump(int asInteger) const;

    WvL1ABand* GetBand(int band) const;
    const WvL1AAux& GetAux() const { return m_Aux; }
    const WvL1AHdr& GetHdr() const { return m_Hdr; }
    int GetMaxBand() const { return m_nBands; }
    int GetMaxLine() const { return m_nLines; }
    int GetMaxCell() const { return m_nCells; }
    CString GetPxlPath() const { return m_strPxlFile; }
    CString GetHdrPath() const { return m_strHdrFile; }

private:
    WvL1AHdr m_Hdr;
    WvL1AAux m_Aux;
    std::vector<std::unique_ptr<WvL1ABand>> m_Bands;
    CString m_strAuxFile;
    CString m_strAx2File;
    CString m_strPxlFile;
    CString m_strHdrFile;
    int m_nBands = 0;
    int m_nLines = 0;
    int m_nCells = 0;
};
