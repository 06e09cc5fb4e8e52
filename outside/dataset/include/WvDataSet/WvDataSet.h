// A product file of the system: one HDF-EOS5 file over a window of the
// system grid, with one image per product id (layout in README.md).
//
// Modes: 1 create, 2 update, 3 read-only. Windows are `int start[2]`
// (first column, first row, relative to the file's own window) and
// `int edge[2]` (width, height); a null window is the whole file. Buffers
// are row-major. A buffer the data set hands out stays its own until
// RemoveProduct / RemoveImage / RemoveImageMask or the destructor.
// Calls return nonzero on success; GetLastError tells why one failed.
#pragma once

#include "WvDataSet/WvSGroup.h"

#include <platform/afx.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class WvBITitle;
class WvParmColorTable;
class WvProcTime;
struct FIBITMAP;

class WvDataSet : public CObject {
    DECLARE_DYNAMIC(WvDataSet)
public:
    enum { kModeCreate = 1, kModeUpdate = 2, kModeRead = 3 };

    ~WvDataSet() override;
    WvDataSet(const WvDataSet&) = delete;
    WvDataSet& operator=(const WvDataSet&) = delete;

    // --- Opening and creating ---------------------------------------------

    // Opens folder/name; `expectedKind` 0 takes any kind of this class.
    virtual int OpenDataSet(const CString& folder, const CString& name, int expectedKind);
    virtual int OpenDataSet(const CString& path, int expectedKind);
    // Opens the file MakeTALVFileName(kind, area, time) of `folder`.
    virtual int OpenDataSet(const CString& folder, CTime time, int area, int kind);

    // Creates the file named by SetFileName, or else the standard name of
    // the kind, area and time in `folder`, shaped like `source` (its window
    // and scene), with the listed products. `copyHeader` nonzero also takes
    // the source's description; `fills` (one per id, may be null) replace
    // the default fill values.
    int CreateDataSet(const CString& folder, CTime time, int area, int kind, int count,
                      const int* ids, WvDataSet* source, int copyHeader, const double* fills);
    // Creates the file named by SetFileName over the window (startX, startY,
    // width, height) of the system grid. `names` (may be null) name the
    // products that the kind does not catalogue.
    int CreateDataSet(int kind, int count, const int* ids, int startX, int startY, int width,
                      int height, WvDataSet* source, const double* fills,
                      const CStringArray* names);
    // The grid of the next window creation: the projection's codes,
    // parameters and corners in place of the window of the system grid, for
    // a scene converted to another map projection. The window keeps the
    // scene's place; the projection's xDim and yDim must be its size. Such a
    // file answers GetProjID, GetProjection and GetVertexPT with its own
    // grid; the system grid's position calls (GetPixel2LLDeg,
    // GetLLDeg2Pixel, GetLLDeg2Meter, GetLatLonDegree) refuse it.
    void SetProjection(const tagHDFPROJ_S& projection);
    // Creates a whole-grid file at `path` and writes the given products
    // (one buffer per id, width x height values) in one go.
    int CreateBlank(const CString& path, int width, int height, int kind, int count,
                    const int* ids, void* const* buffers, CTime first, CTime centre, CTime last);
    // Files this set creates from now on are built at their path itself,
    // without a temporary of their own: for a path that is already a
    // temporary its caller puts in place whole (platform::StagedFile).
    void SetCreateInPlace(bool inPlace);
    // Rows of one row of chunks of a product `height` rows high: a write of
    // whole such bands of rows leaves no chunk half written between writes.
    static int ChunkBandRows(int height);
    // Cuts the rectangle (x, y, width, height of `source`'s own window) out
    // of `source` into a new file of its kind in `folder`, named by its
    // kind, `area` and file-name time: every product's pixels and
    // attributes, the header groups, the area index. Whole or not at all;
    // 0 for a rectangle that leaves the source. The new file stays open.
    int CreateDivide(const CString& folder, WvDataSet* source, int area, int x, int y, int width,
                     int height, void* reserved);
    // As CreateDivide, into the file at `path` whatever its name: built at
    // the path itself under SetCreateInPlace (a temporary its caller puts
    // in place with the rest of a set), else whole through a temporary.
    int CreateDivideAt(const CString& path, WvDataSet* source, int area, int x, int y, int width,
                       int height);

    void SetFileMode(int mode);
    int GetFileMode() const;
    void SetFileName(const CString& path);
    CString GetFileName() const;
    // Stores pending attributes and releases every buffer; nonzero on success.
    int CloseFile();
    int IsOK() const;  // a file is open
    CString GetLastError() const;

    // --- File -------------------------------------------------------------

    int GetDataSetType() const;     // 1 level-1B family, 2 level-2/3
    int GetDataSetTypeSub() const;  // the kind (1 L1B, 4 L2A, ...)
    int GetXDim() const;
    int GetYDim() const;
    int GetTotalDim() const;
    int GetStartX() const;
    int GetStartY() const;
    void GetStartEdge(int* start, int* edge) const;
    int GetAreaIndex() const;
    void SetAreaIndex(int area);  // stored with the header groups
    CTime GetFileNameTime() const;
    CString GetFileNameTimeString() const;
    CString GetGridName() const;
    CString GetDatasetSummary() const;
    CString GetConfigPath() const;
    CTime GetScanTime() const;        // first scan time
    CTime GetScanCenterTime() const;

    WvSGroupFile* GetHeaderFile();
    WvSGroupScene* GetHeaderScene();
    WvSGroupMapProj* GetHeaderMapProj();
    // Stores the header groups and the product attributes set since the
    // last call; `what` is 1 for the header groups only, anything else both.
    int WriteFileAttr(int what);
    int WriteInputFileName(const CStringArray& inputs);
    int WriteProcessingModeAndAlg(const CString& mode, const CString& algorithms);
    int WriteProcessingTime(const WvProcTime& time);

    // --- Products by id ---------------------------------------------------

    int GetImageIndex(int id) const;  // -1 when the file has no such product
    int GetAllProductIndex(CArray<int, const int&>& ids) const;
    CString GetProductName(int id) const;
    int GetProductDataType(int id) const;  // 1 uint32, 4 int8, 5 uint8, 10 float; -1 none
    float GetProductFillValue(int id) const;
    unsigned char GetProductFillValueC(int id) const;
    float GetProductFillValueF(int id) const;
    unsigned int GetProductFillValueI(int id) const;

    // A buffer of the product's type for the window, set to its fill value.
    void* CreateProduct(int id, int* start, int* edge);
    // The product stored in this file.
    void* ReadProduct(int id, int* start, int* edge, void* buffer);
    // Where WriteProductFile, QueueProductFile and the streams put a product
    // itself (an empty suffix): off (the default), in a file of its own;
    // on, straight into its field of this file when the file has one, so
    // that a run whose own files would only be copied in and removed
    // writes each product once. Products of a mode (a suffix) and products
    // the file has no field for still get their own files.
    void SetStoreInFile(int on);
    // Off: QueueProductFile and the streams draw no picture of a product
    // (a run that removes them at its end); on by default.
    void SetProductPictures(int on);
    // The product stored on its own by WriteProductFile (or into its field
    // by this data set after SetStoreInFile); null when nothing is stored.
    // `flag` nonzero falls back to this file's product.
    void* ReadProductFile(int id, int* start, int* edge, void* buffer, int flag);
    void RemoveProduct(int id);
    int WriteProduct(int id, int* start, int* edge, void* buffer);
    // The whole of a product the file has, written into a copy of the file
    // that then takes its place, so the file is the old one or the new one,
    // never a part: for a file someone keeps, in any mode, as the open file
    // itself is never written.
    int ReplaceProduct(int id, void* buffer);
    // Stores the product on its own, in the file MakeGridFileName(id,
    // suffix, "he5"): an empty suffix is the product itself, a mode name an
    // additional output of that mode.
    int WriteProductFile(int id, int* start, int* edge, void* buffer, const CString& suffix);
    // What QueueProductFile draws after the write: the picture of
    // ExportImage in this format, masked by `mask` (may be null).
    struct QueuedPicture {
        CString format;
        int jpegFlag = 0;
        const unsigned char* mask = nullptr;
    };
    // WriteProductFile, then ExportImage when `picture` is given, on the
    // process's writer thread: the values (and mask) are copied and the call
    // returns once queued, so the caller computes on while the file is
    // written. A failed write is told by FinishQueuedWrites with `label` and
    // `index`; reads of the file through a data set wait for its write.
    // 0 when the write cannot be queued (the reason in GetLastError).
    int QueueProductFile(int id, int* start, int* edge, const void* buffer, const CString& suffix,
                         const QueuedPicture* picture, const CString& label, int index);
    struct QueuedFailure {
        CString label;
        int index;
        CString reason;
    };
    // Waits for the writes the calling thread queued; their failures since
    // the last call, in queue order.
    static std::vector<QueuedFailure> FinishQueuedWrites();
    // A float product written in rows while it is computed, on the writer
    // thread behind what was queued before: QueueStreamRows writes the rows
    // that are ready, CloseProductStream puts a new file in place whole (a
    // file stored already takes the values in place) and saves the picture.
    // `rows` hands out rows [row, row + count) of the window: a pointer to
    // them, or to `scratch` (room for count rows) filled. It runs on the
    // writer thread and keeps alive what it reads. A failed write is told
    // by FinishQueuedWrites with the stream's label and index and stops
    // the thread's later writes; a stream let go unclosed leaves no file.
    using StreamRows = std::function<const float*(int row, int count, float* scratch)>;
    struct ProductStream;
    // Null when the stream cannot be opened (the reason in GetLastError).
    std::shared_ptr<ProductStream> OpenProductStream(int id, int* start, int* edge, const CString& suffix,
                                                     StreamRows rows, const CString& label, int index);
    // Rows [0, rows) of every stream are ready. 0 once a write the calling
    // thread queued has failed.
    static int QueueStreamRows(const std::vector<std::shared_ptr<ProductStream>>& streams, int rows);
    // The stream's last rows and its commit; the picture drawn from
    // `values`, the whole window's (copied, as QueueProductFile does).
    int CloseProductStream(const std::shared_ptr<ProductStream>& stream, const void* values,
                           const QueuedPicture* picture);
    int SetProductAttr(int id, const CString& algorithm, const CString& count,
                       const CString& coefficients, const CString& unit);
    // Folder of this file + its title + "_" + the product's short name,
    // + "_" + tag when given, + "." + extension.
    CString MakeGridFileName(int id, const CString& tag, const CString& extension) const;

    // Palette image of a product through its colour table (TALV_color.ini
    // of the configuration folder, else the built-in table). Pixels with a
    // nonzero mask byte take the fill colour.
    int ExportImage(int id, const CString& imageFormat, int jpegFlag, void* buffer, int* start,
                    int* edge, const unsigned char* mask, const CString& suffix);
    int ExportImage(int id, const WvParmColorTable& table, const CString& imageFormat,
                    int jpegFlag, const void* buffer, int* start, int* edge,
                    const unsigned char* mask, const CString& path);

    // --- Images by index --------------------------------------------------

    int GetImageCount() const;
    int GetImageCount_inner() const;
    int GetMaskIndex() const;
    int GetProductIndex(int image) const;
    CString GetImageName(int image) const;
    CString GetImagePhyUnit(int image, int unused) const;
    CString GetImageSummary(int image) const;
    int GetImageDataType(int image) const;
    int GetReadCount(int image) const;  // values held for the image, 0 when none
    float GetImageFillValue(int image) const;
    unsigned char GetImageFillValueC(int image) const;
    float GetImageFillValueF(int image) const;
    unsigned int GetImageFillValueI(int image) const;
    void GetScaleOffset(int image, float& scale, float& offset) const;
    float ConvertDigital2Physical(int image, float value) const;
    float ConvertPhysical2Digital(int image, float value) const;
    float GetImagePhyValue(int image, int x, int y);
    float GetImageDigValue(int image, int x, int y);

    void* ReadFileImage(int image, int* dataType, int* start, int* edge, void* buffer,
                        int* bytesPerPixel);
    void RemoveImage(int image);
    // Physical values (scaled stored values; fill stays fill) of an image.
    int ReadFileImagePhy(float* out, int image, int* start, int* edge, int scaled);
    unsigned char* ReadFileMask(int* start, int* edge, unsigned char* buffer);
    void RemoveImageMask();

    // --- Geometry ---------------------------------------------------------

    int GetProjID() const;
    int GetProjection(tagHDFPROJ_S* projection) const;
    int GetVertexPT(double* vertex) const;  // upper-left x, y, lower-right x, y (metres)
    int GetPixel2LLDeg(int x, int y, float& lon, float& lat) const;
    int GetLLDeg2Pixel(int& x, int& y, float lon, float lat) const;
    int GetLLDeg2Meter(float lon, float lat, double& mx, double& my) const;
    // Latitude and longitude of every pixel of the window; the window also
    // becomes the one the angle calls below cover.
    int GetLatLonDegree(float* lat, float* lon, int* start, int* edge);
    // Solar azimuth and zenith (degrees) at time t of the pixels of the
    // last GetLatLonDegree window (the whole file before any).
    int GetSolarPos(CTime t, float* lat, float* lon, float* azimuth, float* zenith);
    int GetSolarPos(CTime t, const float* lat, const float* lon, float* azimuth, float* zenith,
                    int count);
    // Azimuth, elevation and zenith (degrees) of the satellite; any output may be null.
    int GetSatellitePos(float* lat, float* lon, float* azimuth, float* elevation, float* zenith);
    int GetSatellitePos(const float* lat, const float* lon, float* azimuth, float* elevation,
                        float* zenith, int count);
    // Land mask bytes (2 land, 0 water) of the window, from the auxiliary
    // land-mask file of `auxFolder`.
    int GetLandMask(unsigned char* buffer, const CString& auxFolder, int* start, int* edge);

    // --- Process-wide helpers ---------------------------------------------

    // File name of a kind, area and time: "ARDE_VEXA_L2A_GA_20071018050000.he5".
    static CString MakeTALVFileName(int kind, int area, CTime time);
    static int GetFileStatus(const CString& path);  // -1 no such file, else 0
    // HDF5 files and objects the process holds open: 0 once every set is
    // closed, on every path, or HDF5 cannot close itself at exit.
    static int GetOpenHdfCount();
    // "YYYY-MM-DD HH:MM:SS" (also with 'T', '.' or '/' separators) read as UTC.
    static int ConvertTime(const CString& text, CTime* time);
    static void ConvDeg2Dms(float degrees, int* d, int* m, float* s);
    static int IsRealTime();
    static void SetRealTime(int realTime);
    // Smallest and largest finite value of `count` values of the data type
    // (1 uint32, 4 int8, 5 uint8, 10 float) that are not `fill`; 0 when
    // there is none or the type is unknown.
    static int GetMinMax(int dataType, const void* values, std::size_t count, float fill,
                         float& minimum, float& maximum, void* reserved);
    // Rescales the picture (bilinear) to `size` when it differs and saves
    // it whole in the image format named by `format` (WvFreeImageEx's
    // words) at `path`, to which the format's extension is appended.
    // `jpegFlag` goes to JPEG saves. 1, or 0 with the reason in the last
    // error (WvUtil_GetLastError).
    static int ResizeBitmapImage(FIBITMAP* bitmap, CString& path, CSize size, const CString& format,
                                 int jpegFlag, void* reserved);
    // path + the lower-case extension of the image format (WvFreeImageEx's
    // words; an unknown word is JPEG): the file a picture save writes.
    static CString ImageFilePath(const CString& path, const CString& imageFormat);
    // Colour composite of three products (ids, physical values) over the
    // red set's window (start and edge null: its whole file), each band
    // histogram-equalised to 0..255 over its given range (both bounds
    // given) or else the range of its data. A pixel that is fill or not
    // finite in any band takes fillColor. A new[] buffer of 0x00BBGGRR
    // values the caller deletes, or null with the reason in the last error.
    static DWORD* MakeBandRGBEqualization(WvDataSet* red, WvDataSet* green, WvDataSet* blue, int redId,
                                          int greenId, int blueId, DWORD fillColor, int* start, int* edge,
                                          const float* redMin, const float* redMax, const float* greenMin,
                                          const float* greenMax, const float* blueMin, const float* blueMax);
    // Writes the size.cx x size.cy composite once per entry of files at the
    // matching size (bilinear), at ImageFilePath(file, imageFormat), each
    // whole or not at all, with the title lines in the comment metadata as
    // WvDataSetL1B::ExportBandRGB stores them; `draw` as there. 1 when
    // every picture was written, else 0 with the reason in the last error.
    static int SaveBitmapRGB(const CString& imageFormat, int jpegFlag, const DWORD* colours, CSize size,
                             const CStringArray& files, const std::vector<CSize>& sizes, const WvBITitle* titles,
                             int titleCount, const std::function<bool(FIBITMAP* image)>& draw = {});

    struct Impl;  // the library's own

protected:
    WvDataSet(int mode, const CString& configFolder, int setType);

private:
    std::unique_ptr<Impl> m_impl;

    friend class WvDataSetL1B;
};
