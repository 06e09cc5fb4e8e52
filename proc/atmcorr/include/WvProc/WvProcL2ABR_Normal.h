// The standard correction's driver: the step's inputs go into raw files of
// a private per-run folder, the block runner streams them in blocks of 500
// rows through the default correction into per-band pixel files, and the
// products are written from those once the whole window was corrected.
#pragma once

#include <platform/afx.h>

class WvProcL2ABR;

class WvProcL2ABR_Normal {
public:
    // Registers the step as the one the correction log and writes go to.
    explicit WvProcL2ABR_Normal(WvProcL2ABR* step);
    virtual ~WvProcL2ABR_Normal();
    WvProcL2ABR_Normal(const WvProcL2ABR_Normal&) = delete;
    WvProcL2ABR_Normal& operator=(const WvProcL2ABR_Normal&) = delete;

    int Set(int xdim, int ydim, float l1bFill, float fill, CTime scanTime, CString lutRoot, CString workPath,
            CString l1bFile, CString maskFile, CString satAzimuthFile, CString satAltitudeFile,
            CString sunAzimuthFile, CString sunZenithCosFile, CString imageFormat, int jpegFlag);
    // 1 when every block was corrected and every product written.
    int Run();

    int WriteRayleighBand(int band, float* buffer);
    int WriteRrsBand(int band, float* buffer);
    int WriteNLwBand(int band, float* buffer);
    int WriteLwBand(int band, float* buffer);
    int WriteMaskImage(unsigned char* mask);

private:
    bool Process();
    bool GenerateRayleighCorrected(const float* mu0, float* output);
    // A band through one of the step's writers; the progress line on success.
    int WriteBand(int (WvProcL2ABR::*writer)(int, int, int, float*, CString, int, CString), const char* line,
                  int band, float* buffer);

    WvProcL2ABR* m_step;
    int m_xdim = 0;
    int m_ydim = 0;
    float m_l1bFill = 0.0f;
    float m_fill = -999.0f;
    CTime m_scanTime;
    CString m_lutRoot, m_workPath;
    CString m_l1bFile, m_maskFile, m_satAzimuthFile, m_satAltitudeFile, m_sunAzimuthFile, m_sunZenithCosFile;
    CString m_imageFormat = "JPG";
    int m_jpegFlag = 0;
};
