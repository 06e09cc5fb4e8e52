// The standard correction's driver: the block runner takes the step's
// window in blocks of 500 rows, read straight from the level-1B radiances
// and the level-2P geometry and mask, through the default correction into
// one plane a band in memory. The next block's inputs are read while a
// block is corrected, and the rows of the band products done so far are
// written meanwhile; the files are put in place once the whole window was
// corrected.
#pragma once

#include "WvDataSet/WvDataSet.h"

#include <platform/afx.h>

#include <array>
#include <memory>
#include <vector>

class WvDataSetL2;
class WvProcL2ABR;

class WvProcL2ABR_Normal {
public:
    // Registers the step as the one the correction log and writes go to.
    explicit WvProcL2ABR_Normal(WvProcL2ABR* step);
    virtual ~WvProcL2ABR_Normal();
    WvProcL2ABR_Normal(const WvProcL2ABR_Normal&) = delete;
    WvProcL2ABR_Normal& operator=(const WvProcL2ABR_Normal&) = delete;

    // The window, its sizes and the data sets are the step's.
    int Set(float l1bFill, float fill, CTime scanTime, CString lutRoot, CString imageFormat, int jpegFlag);
    // 1 when every block was corrected and every product written.
    int Run();

    int WriteRayleighBand(int band, float* buffer);
    int WriteRrsBand(int band, float* buffer);
    int WriteNLwBand(int band, float* buffer);
    int WriteLwBand(int band, float* buffer);
    int WriteMaskImage(unsigned char* mask);

private:
    bool Process();
    // The files a band's product is written to (the mode's own, the option's).
    using Streams = std::vector<std::shared_ptr<WvDataSet::ProductStream>>;
    using BandStreams = std::array<Streams, 3>;
    bool OpenStreams(const std::shared_ptr<float[]>* corrected, const std::shared_ptr<float[]>& cosine,
                     BandStreams* streams, Streams& all);
    bool CloseBandStreams(int band, const BandStreams& streams, const float* rrs, const float* cosine, float* plane);
    // The file a streamed product belongs to.
    WvDataSetL2* StreamSet(int product) const;
    bool GenerateRayleighCorrected(const float* mu0, float* output);
    // Rows [row, row + rows) of the window: a level-1B band's radiances, or
    // a level-2P product as stored.
    bool ReadRadiance(int band, int row, int rows, float* out) const;
    bool ReadGeometry(int id, int row, int rows, void* out) const;
    // The satellite's view cosines and the relative azimuths of the rows.
    bool ReadViewGeometry(int row, int rows, float* mu, float* phi, float* scratch) const;
    struct BlockInputs;
    // Every input of the block of rows [row, row + rows): kBlockRead, the
    // band + 1 of a level-1B band that could not be read, or
    // kGeometryUnread. Touches the data sets and the block's own buffers.
    int ReadBlock(int row, int rows, BlockInputs& in, unsigned char* mask) const;
    // The block's read in the log as the block runner writes it; false
    // when the read failed.
    bool LogBlockRead(int read) const;
    // The mode the standard correction writes as ("BELM").
    static constexpr int kMode = 1;
    // The step's option bit of that mode: its products go to suffixed files too.
    int OptionBit() const;
    // The progress line of a band product written ("RRS", band 0 -> "RRS1").
    void SendBandWritten(const char* line, int band) const;
    static constexpr int kBlockRead = 0;
    static constexpr int kGeometryUnread = -1;
    // A band through one of the step's writers; the progress line on success.
    int WriteBand(int (WvProcL2ABR::*writer)(int, int, int, float*, CString, int, CString), const char* line,
                  int band, float* buffer);

    WvProcL2ABR* m_step;
    int m_xdim = 0;
    int m_ydim = 0;
    float m_l1bFill = 0.0f;
    float m_fill = -999.0f;
    CTime m_scanTime;
    CString m_lutRoot;
    CString m_imageFormat = "JPG";
    int m_jpegFlag = 0;
};
