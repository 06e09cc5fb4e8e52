/*
 * Exports chosen images of an L1B or L2 data set as an ENVI pair: a text header and a raw file
 * with the bands one after another. SetData stores the request; Calculate opens the source, picks
 * one ENVI type for the whole file, builds the header from it and then writes each band,
 * converting those whose type or fill differs. Both files are staged and put in place together at
 * the end, so a failure on the way leaves an earlier export as it was. The type, the fill and the
 * band order are shared by header and data and must stay in step.
 */
#include "WvProc/WvProcConvertOtherFormat.h"

#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvHdfEos/WvProjTALV.h"

#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

IMPLEMENT_DYNAMIC(WvProcConvertOtherFormat, WvProcessGUI)

// "byte order = 0": the data file holds the machine's own bytes.
static_assert(std::endian::native == std::endian::little);

namespace {

// Data-set image types.
constexpr int kUInt32 = 1, kInt8 = 4, kUInt8 = 5, kFloat = 10;

// Loops because write may take fewer bytes than asked: each pass moves the pointer on by what was
// taken. A call interrupted by a signal is repeated; a result of zero counts as failure, which
// keeps the loop from spinning.
bool WriteAll(int fd, const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// One band in the header's type; the band's own fill becomes the header's.
template <class To, class From>
void ConvertBand(const From* in, std::size_t count, double inFill, double outFill, To* out)
{
    // The fill is cast to the band's own type before comparing, so it goes through the same
    // rounding as the stored pixels. With a band fill of -999 and a common fill of -1, each -999
    // comes out as -1 and other values are just cast.
    const From fill = static_cast<From>(inFill);
    const To common = static_cast<To>(outFill);
    for (std::size_t k = 0; k < count; ++k)
        out[k] = in[k] == fill ? common : static_cast<To>(in[k]);
}

// Turns the run-time type code into a template type for ConvertBand. Codes other than the three
// integer ones are read as float.
template <class To>
void ConvertFrom(const void* in, int dataType, std::size_t count, double inFill, double outFill, To* out)
{
    switch (dataType) {
    case kUInt32: ConvertBand(static_cast<const uint32_t*>(in), count, inFill, outFill, out); break;
    case kInt8: ConvertBand(static_cast<const int8_t*>(in), count, inFill, outFill, out); break;
    case kUInt8: ConvertBand(static_cast<const uint8_t*>(in), count, inFill, outFill, out); break;
    default: ConvertBand(static_cast<const float*>(in), count, inFill, outFill, out); break;
    }
}

// Bytes per output pixel. It sizes both the conversion buffer and each band's write, so it has to
// agree with the pointer types used in Calculate's switch.
std::size_t EnviBytes(int enviType)
{
    return enviType == WvProcConvertOtherFormat::kEnviByte ? 1 : 4;
}

// Tells whether a band's bytes can be written as they are. Signed and unsigned bytes both pass for
// ENVI byte: a stored -1 goes out as 255, the same result as the cast in ConvertBand would give.
bool SameLayout(int dataType, int enviType)
{
    switch (enviType) {
    case WvProcConvertOtherFormat::kEnviByte: return dataType == kInt8 || dataType == kUInt8;
    case WvProcConvertOtherFormat::kEnviFloat: return dataType == kFloat;
    default: return dataType == kUInt32;
    }
}

}  // namespace

WvProcConvertOtherFormat::WvProcConvertOtherFormat(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "Composite Area";
}

WvProcConvertOtherFormat::~WvProcConvertOtherFormat() { DestroyForDeletion(); }

int WvProcConvertOtherFormat::SetData(const WvEnviExportRequest& request)
{
    m_nKind = request.kind;
    m_arrImageIds.RemoveAll();
    // The ids keep the caller's order, which becomes the order of the bands in the data file and
    // of the names in the header.
    for (const int id : request.ids)
        m_arrImageIds.Add(id);
    m_strSourceFolder = request.sourceFolder;
    m_strSourceName = request.sourceName;
    m_strHeaderPath = request.headerPath;
    m_strDataPath = request.dataPath;
    return 1;
}

// One ENVI type serves the whole file. A single 8-bit image stays in bytes; several images, even
// if all are 8-bit, go out as float for level 2 and as unsigned 32-bit otherwise.
int WvProcConvertOtherFormat::EnviDataType(WvDataSet& source, int kind, const CArray<int>& ids)
{
    if (ids.GetSize() == 1) {
        const int type = source.GetImageDataType(ids[0]);
        if (type == kInt8 || type == kUInt8)
            return kEnviByte;
    }
    return kind == kKindLevel2 ? kEnviFloat : kEnviUInt32;
}

// Builds the header text from the open source. The source must already be open, since its scene
// and projection headers are dereferenced without a test, and enviType must be the one the bands
// are written in.
CString WvProcConvertOtherFormat::MakeHeader(WvDataSet& source, const CArray<int>& ids, int enviType)
{
    const WvSGroupScene& scene = *source.GetHeaderScene();
    const WvSGroupMapProj& map = *source.GetHeaderMapProj();
    double vertex[4] = {};
    source.GetVertexPT(vertex);
    const int projection = source.GetProjID();

    CString text = "ENVI \ndescription = { \n";
    text.AppendFormat("\t%s} \n", scene.title);
    text.AppendFormat("samples = %d \n", source.GetXDim());
    text.AppendFormat("lines = %d \n", source.GetYDim());
    text.AppendFormat("bands = %d \n", static_cast<int>(ids.GetSize()));
    text.AppendFormat("header offset = %d \n", 0);
    text += "file type = ENVI Standard \n";
    text.AppendFormat("data type = %d \n", enviType);
    // With bsq and a header offset of 0, a reader finds band k at k times the band size: for 1000
    // by 500 pixels of 4 bytes, the second band starts at byte 2,000,000.
    text += "interleave = bsq \nsensor type = VEXA \nbyte order = 0 \nwavelength units = Unknown \n";
    // The fill of the first band exported; the others' fills were made this one.
    text.AppendFormat("data ignore value = %f \n", ids.GetSize() > 0 ? source.GetImageFillValue(ids[0]) : 0.0f);
    text += "band names = { \n";
    // A comma follows each name but the last, which closes the brace opened above.
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        text.AppendFormat(" %s%s", source.GetImageName(ids[i]).GetString(), i + 1 < ids.GetSize() ? ",\n" : "}\n");
    // The vertex is the window's upper-left corner in metres: pixel (1, 1)
    // of ENVI's count has that corner.
    text.AppendFormat("map info = {%s, %f, %f, %f, %f, %f, %f", map.projectionName, 1.0, 1.0, vertex[0], vertex[1],
                      static_cast<double>(scene.pixelSizeX), static_cast<double>(scene.pixelSizeY));
    // Projection 1 is fully described by the map info line, so the header ends here; the others go
    // on to a projection info line.
    if (projection == 1) {
        text.AppendFormat(",%d,North, WGS-84, units=Meters} \n", 52);
        return text;
    }
    text += ", WGS-84, units=Meters} \n";
    // The radius of the sphere the grid is projected on, not 6370686.7: a
    // reader taking that one would place the grid's corners 100 m (a fifth
    // of a pixel) away, against the coordinate system string below.
    text.AppendFormat("projection info = {%d, %f, %f, %f, 0.0, 0.0, %s, %s, units=Meters} \n", projection,
                      WvProjTALV::kSphereRadius, static_cast<double>(map.centreLatitude),
                      static_cast<double>(map.centreLongitude), "WGS-84", map.projectionName);
    // ENVI's projection info has no orthographic form that readers take
    // (GDAL's ENVI driver leaves it local); the ESRI text of the grid's own
    // projection says it to every reader.
    if (projection == WvProjTALV::kProjCode)
        text.AppendFormat("coordinate system string = {PROJCS[\"%s\",GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\","
                          "SPHEROID[\"Sphere\",%.1f,0.0]],PRIMEM[\"Greenwich\",0.0],"
                          "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Orthographic\"],"
                          "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                          "PARAMETER[\"Longitude_Of_Center\",%.7g],PARAMETER[\"Latitude_Of_Center\",%.7g],"
                          "UNIT[\"Meter\",1.0]]} \n",
                          map.projectionName, WvProjTALV::kSphereRadius, static_cast<double>(map.centreLongitude),
                          static_cast<double>(map.centreLatitude));
    return text;
}

int WvProcConvertOtherFormat::Calculate()
{
    SendProgress(1, "Loading Input");
    const INT_PTR n = m_arrImageIds.GetSize();
    if (n == 0)
        return 0;
    // The kind picks the class once; from here on the base class interface is enough.
    std::unique_ptr<WvDataSet> source;
    if (m_nKind == kKindLevel2)
        source = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, "");
    else
        source = std::make_unique<WvDataSetL1B>(WvDataSet::kModeRead);
    if (!source->OpenDataSet(m_strSourceFolder, m_strSourceName, 0)) {
        WvProcLog("WvProcConvertOtherFormat::Calculate() %s", source->GetLastError().GetString());
        SendErrorLoadImage(m_strParameterFile, -1);
        SendErrorMessage(RESULT_FAILED, "fail source file open");
        return 0;
    }
    // The type, header and common fill are settled before any pixel is read, because the header is
    // written first and the bands must then match it.
    const int enviType = EnviDataType(*source, m_nKind, m_arrImageIds);
    const CString header = MakeHeader(*source, m_arrImageIds, enviType);
    const double commonFill = source->GetImageFillValue(m_arrImageIds[0]);

    SendProgress(2, "Write Header");
    platform::StagedFile headerFile(m_strHeaderPath.str());
    // The length is passed without the terminating null, so the header file holds text alone.
    if (headerFile.Error() != 0 || !WriteAll(headerFile.Descriptor(), header.GetString(), header.GetLength())) {
        SendErrorMessage(RESULT_FAILED, "Failed write file header");
        return 0;
    }
    platform::StagedFile dataFile(m_strDataPath.str());
    if (dataFile.Error() != 0) {
        SendErrorMessage(RESULT_FAILED, "Failed write file image");
        return 0;
    }

    SendProgress(3, "Write Image");
    // Widened before multiplying, so a large image does not overflow int.
    const std::size_t count = static_cast<std::size_t>(source->GetXDim()) * static_cast<std::size_t>(source->GetYDim());
    std::unique_ptr<std::byte[]> converted;
    for (INT_PTR j = 0; j < n; ++j) {
        // The bands share the range from 3 to 100: with four of them the reports are 3, 27.25,
        // 51.5 and 75.75.
        SendProgress(3.0f + 97.0f * static_cast<float>(j) / static_cast<float>(n));
        const int id = m_arrImageIds[j];
        int dataType = 0, bytesPerPixel = 0;
        const void* values = source->ReadFileImage(id, &dataType, nullptr, nullptr, nullptr, &bytesPerPixel);
        if (values == nullptr || bytesPerPixel == 0) {
            // A missing band would leave the data file shorter than its header.
            WvProcLog("WvProcConvertOtherFormat::Calculate() %s", source->GetLastError().GetString());
            SendErrorLoadImage(source->GetImageName(id), -1);
            return 0;
        }
        const void* band = values;
        // A band of the right type still needs converting when its fill differs from the first
        // band's, since the header can name one fill value for the whole file.
        if (!SameLayout(dataType, enviType) || source->GetImageFillValue(id) != commonFill) {
            // Allocated at the first band that needs it and reused after that. The size fits them
            // all, as the dimensions and the ENVI type do not change between bands. The nothrow
            // form makes a lack of memory a reported error.
            if (!converted)
                converted.reset(new (std::nothrow) std::byte[count * EnviBytes(enviType)]);
            if (!converted) {
                SendErrorCreateImage(source->GetImageName(id), -1);
                return 0;
            }
            const double fill = source->GetImageFillValue(id);
            switch (enviType) {
            case kEnviByte:
                ConvertFrom(values, dataType, count, fill, commonFill, reinterpret_cast<uint8_t*>(converted.get()));
                break;
            case kEnviFloat:
                ConvertFrom(values, dataType, count, fill, commonFill, reinterpret_cast<float*>(converted.get()));
                break;
            default:
                ConvertFrom(values, dataType, count, fill, commonFill, reinterpret_cast<uint32_t*>(converted.get()));
                break;
            }
            band = converted.get();
        }
        const bool written = WriteAll(dataFile.Descriptor(), band, count * EnviBytes(enviType));
        // The image is released after its write, because band may point straight into it. Doing so
        // on each pass keeps the bands from piling up in memory.
        source->RemoveImage(id);
        if (!written) {
            SendErrorMessage(RESULT_FAILED, "Failed write file image");
            return 0;
        }
    }
    // The data and its header are one set: never new data under an
    // earlier export's header.
    platform::CommitSet set;
    set.Add(dataFile);
    set.Add(headerFile);
    if (set.Commit() != 0) {
        SendErrorMessage(RESULT_FAILED, "Failed write file image");
        return 0;
    }
    return 1;
}
