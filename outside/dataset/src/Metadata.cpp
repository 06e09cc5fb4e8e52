/*
 * Turns the Metadata structure into the attributes and fields of a product file and back.
 * ReadMetadata checks the kind, the window, the grid and each field in turn, and hands over its
 * result only when all of them hold. In the other direction BuildProductFile writes the file
 * attributes, defines one field per image and lets a callback add the values. StageProductFile
 * runs it on a temporary path and CommitProductFile moves the result into place. FileGrid and
 * PlaceHeaders serve both directions, deriving the grid and the placement headers from the window.
 */
#include "DataSetImpl.h"

#include "FileNames.h"
#include "ProductCheck.h"

#include "WvHdfEos/WvProjTALV.h"

#include <platform/atomicfile.h>
#include <platform/parallel.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <sys/stat.h>

namespace dataset {
namespace {

// File attributes.
constexpr const char* kFormat = "FileFormat";
constexpr const char* kFormatText = "TALV product file 1";
// Written but not read back by ReadMetadata, which takes the set type from the catalogue entry of
// the kind.
constexpr const char* kSetType = "DataSetType";
constexpr const char* kKind = "DataSetTypeSub";
constexpr const char* kArea = "AreaIndex";
constexpr const char* kStartX = "StartX";
constexpr const char* kStartY = "StartY";
constexpr const char* kXDim = "XDim";
constexpr const char* kYDim = "YDim";
constexpr const char* kDescription = "Description";
constexpr const char* kTitle = "SceneTitle";
constexpr const char* kSceneCentre = "SceneCentreLatLon";
constexpr const char* kScanCenter = "ScanCenterTime";
constexpr const char* kScanStart = "ScanStartTime";
constexpr const char* kScanEnd = "ScanEndTime";
constexpr const char* kPixelSize = "PixelSizeXY";
constexpr const char* kProjName = "ProjectionName";
constexpr const char* kProjCentre = "ProjectionCentreLatLon";
// Three integers: projection, zone and sphere code. Their presence makes ReadMetadata demand the
// parameters and both corners as well.
constexpr const char* kProjCodes = "ProjectionZoneSphereCodes";
constexpr const char* kProjParm = "ProjectionParameters";
constexpr const char* kUpLeft = "UpperLeftPointMtrs";
constexpr const char* kLowRight = "LowerRightMtrs";
// Image attributes.
constexpr const char* kProductId = "ProductId";
// Written for each image, while ReadMetadata takes the type from the field itself through
// FieldShape.
constexpr const char* kDataType = "DataType";
constexpr const char* kFill = "_FillValue";
constexpr const char* kScale = "ScaleFactor";
constexpr const char* kOffset = "Offset";
constexpr const char* kUnit = "Unit";
constexpr const char* kAlgorithm = "Algorithm";
constexpr const char* kCoefficientCount = "CoefficientCount";
constexpr const char* kCoefficients = "Coefficients";
constexpr const char* kMaskBits = "MaskBits";
// What the mask byte of a level-2 or level-3 file says, pixel by pixel.
constexpr const char* kMaskBitsText = "0: clear water; bit 0 (1): cloud, bright target or missing radiance; "
                                      "bit 1 (2): land";

// Cuts the text to N - 1 bytes and clears the rest, so the array is always terminated and keeps
// nothing of an earlier, longer text. With N = 8, "ABCDEFGHIJ" becomes "ABCDEFG" and one zero.
template <std::size_t N>
void CopyText(char (&target)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), n);
    std::memset(target + n, 0, N - n);
}

// An optional text attribute: missing gives "", a damaged one an error.
bool OptionalText(const He5File& file, const std::string& field, const char* name,
                  std::string& value, std::string& error)
{
    value.clear();
    return !file.HasAttr(field, name) || file.ReadText(field, name, value, error);
}

// The file-level form for the fixed-size header arrays. A missing attribute empties the target;
// after a read error the target is unchanged.
template <std::size_t N>
bool OptionalText(const He5File& file, const char* name, char (&target)[N], std::string& error)
{
    std::string value;
    if (!OptionalText(file, "", name, value, error)) return false;
    CopyText(target, value);
    return true;
}

// On every processor: the fill is also the first touch of a fresh
// buffer's pages, which on one thread was the slowest part of creating a
// whole-grid product.
template <typename T>
void FillOnAllCores(void* data, double fill, std::size_t count)
{
    T* const values = static_cast<T*>(data);
    // The fill has to fit T: converting a double outside an integer type's range is undefined
    // behaviour.
    const T value = static_cast<T>(fill);
    platform::ForEachChunk(static_cast<int64_t>(count), int64_t{1} << 18,
                           [=](int64_t begin, int64_t end) { std::fill(values + begin, values + end, value); });
}

}  // namespace

// count is a number of values, not of bytes. Codes other than the three integer types are filled
// as float, so the buffer must have room for four bytes per value then.
void FillValues(void* data, int dataType, double fill, std::size_t count)
{
    switch (dataType) {
    case kUInt32: FillOnAllCores<uint32_t>(data, fill, count); break;
    case kInt8: FillOnAllCores<int8_t>(data, fill, count); break;
    case kUInt8: FillOnAllCores<uint8_t>(data, fill, count); break;
    default: FillOnAllCores<float>(data, fill, count); break;
    }
}

// Returns the stored number without scale and offset applied. k counts values, not bytes, and is
// not checked against a size. All four types convert to double exactly.
double ValueAt(const void* data, int dataType, std::size_t k)
{
    switch (dataType) {
    case kUInt32: return static_cast<const uint32_t*>(data)[k];
    case kInt8: return static_cast<const int8_t*>(data)[k];
    case kUInt8: return static_cast<const uint8_t*>(data)[k];
    default: return static_cast<const float*>(data)[k];
    }
}

namespace {

// Names of the GCTP projections files are made in.
const char* ProjectionName(int projCode)
{
    switch (projCode) {
    case 1: return "UTM";
    case 4: return "Lambert Conformal Conic";
    case 5: return "Mercator";
    case 14: return "Orthographic";
    default: return "GCTP projection";
    }
}

}  // namespace

// The grid the file's projection attributes describe: the file's own if meta has one, otherwise
// the part of the system grid under the window. The result of WindowDef is not reported, so the
// window has to be a valid one by now; ReadMetadata tests that itself.
WvProjTALV::GridDef FileGrid(const Metadata& meta)
{
    if (meta.grid)
        return *meta.grid;
    WvProjTALV::GridDef def{};
    const Window& w = meta.window;
    WvProjTALV::WindowDef(w.startX, w.startY, w.width, w.height, def);
    return def;
}

// Recomputes every header that follows from the window and the grid, and overwrites what was
// there. It has to run again after either of them changes, and before any values that are meant to
// replace the derived ones.
void PlaceHeaders(Metadata& meta)
{
    const Window& w = meta.window;
    meta.fileGroup.startX = w.startX;
    meta.fileGroup.startY = w.startY;
    meta.scene.width = w.width;
    meta.scene.height = w.height;
    meta.scene.pixelSizeX = static_cast<float>(WvProjTALV::kPixelSize);
    meta.scene.pixelSizeY = static_cast<float>(WvProjTALV::kPixelSize);
    double lon = 0, lat = 0;
    // The middle between the first and the last pixel, hence width - 1: startX 100 with width 5
    // gives 102, with width 4 it gives 101.5.
    WvProjTALV::GridToLonLat(w.startX + (w.width - 1) / 2.0, w.startY + (w.height - 1) / 2.0, lon, lat);
    meta.scene.centreLatitude = static_cast<float>(lat);
    meta.scene.centreLongitude = static_cast<float>(lon);
    const WvProjTALV::GridDef def = FileGrid(meta);
    CopyText(meta.mapProj.projectionName, ProjectionName(def.projCode));
    meta.mapProj.centreLatitude = static_cast<float>(WvProjTALV::kCentreLatitude);
    meta.mapProj.centreLongitude = static_cast<float>(WvProjTALV::kCentreLongitude);
    if (meta.grid) {  // a converted scene: the centre of the scene
        meta.mapProj.centreLatitude = meta.scene.centreLatitude;
        meta.mapProj.centreLongitude = meta.scene.centreLongitude;
    }
    meta.mapProj.upperLeftX = static_cast<float>(def.upLeft[0]);
    meta.mapProj.upperLeftY = static_cast<float>(def.upLeft[1]);
    meta.mapProj.lowerRightX = static_cast<float>(def.lowRight[0]);
    meta.mapProj.lowerRightY = static_cast<float>(def.lowRight[1]);
}

// Starts the headers afresh for a new product, but leaves area, grid and images as they are. A
// grid of the scene's own must already be set, or cleared, because PlaceHeaders reads it. An
// unknown kind gives an empty level word.
void DefaultHeaders(int kind, const Window& window, Metadata& meta)
{
    meta.kind = kind;
    meta.window = window;
    meta.fileGroup = {};
    meta.scene = {};
    meta.mapProj = {};
    const KindInfo* info = FindKind(kind);
    const std::string level = info ? info->level : "";
    CopyText(meta.fileGroup.description, "VEXA " + level + " product");
    CopyText(meta.scene.title, "ARDE VEXA " + level);
    // Last, because the resets above would wipe the placement it writes.
    PlaceHeaders(meta);
}

// A setType or expectedKind of 0 accepts any. meta is assigned only at the very end, so a failed
// read leaves the caller's copy unchanged, with the reason in error.
bool ReadMetadata(const std::string& path, int setType, int expectedKind, Metadata& meta,
                  std::string& error)
{
    auto file = He5File::Open(path, He5File::Access::ReadOnly, error);
    if (!file) return false;
    int32_t kind = 0, area = 0;
    int32_t window[4] = {};
    // Past this test FindKind(kind) cannot be null, which the dereference below relies on.
    if (!file->ReadInts("", kKind, &kind, 1, error) || !FindKind(kind)) {
        error = path + " is not a product file of the system";
        return false;
    }
    if (setType != 0 && FindKind(kind)->setType != setType) {
        error = path + (setType == DATASET_L1B ? " is not a level-1B file" : " is not a level-2/3 file");
        return false;
    }
    if (expectedKind != 0 && kind != expectedKind) {
        error = path + " holds data-set kind " + std::to_string(kind) + ", not " +
                std::to_string(expectedKind);
        return false;
    }
    WvProjTALV::GridDef def{};
    // WindowDef stands last because it needs all four numbers. It both rejects windows outside its
    // rules and yields def, the grid the file's own projection is compared with.
    if (!file->ReadInts("", kArea, &area, 1, error) ||
        !file->ReadInts("", kStartX, &window[0], 1, error) ||
        !file->ReadInts("", kStartY, &window[1], 1, error) ||
        !file->ReadInts("", kXDim, &window[2], 1, error) ||
        !file->ReadInts("", kYDim, &window[3], 1, error) ||
        !WvProjTALV::WindowDef(window[0], window[1], window[2], window[3], def)) {
        error = path + " has no valid window of the system grid";
        return false;
    }
    Metadata m;
    m.kind = kind;
    m.area = area;
    m.window = {window[0], window[1], window[2], window[3]};
    if (file->HasAttr("", kProjCodes)) {
        // A grid other than the window of the system grid is the file's own.
        int32_t codes[3] = {};
        // Starts as a copy of the system grid's definition, so any member not read from the file
        // keeps that value.
        WvProjTALV::GridDef own = def;
        if (!file->ReadInts("", kProjCodes, codes, 3, error) ||
            !file->ReadDoubles("", kProjParm, own.projParm, 13, error) ||
            !file->ReadDoubles("", kUpLeft, own.upLeft, 2, error) ||
            !file->ReadDoubles("", kLowRight, own.lowRight, 2, error)) {
            error = path + ": " + error;
            return false;
        }
        own.projCode = codes[0];
        own.zoneCode = codes[1];
        own.sphereCode = codes[2];
        // Exact comparison of doubles: WriteFileAttributes stores the grid as doubles for every
        // file, also for a plain window of the system grid. Only a real difference sets m.grid,
        // and that switches FileGrid and the projection centre over to the file's own.
        if (own.projCode != def.projCode || own.zoneCode != def.zoneCode || own.sphereCode != def.sphereCode ||
            !std::equal(own.projParm, own.projParm + 13, def.projParm) ||
            !std::equal(own.upLeft, own.upLeft + 2, def.upLeft) ||
            !std::equal(own.lowRight, own.lowRight + 2, def.lowRight))
            m.grid = own;
    }
    // After the grid is settled, because the projection headers depend on it, and before the
    // optional attributes, which replace the derived values.
    PlaceHeaders(m);
    // Preset with the derived values, so a file without these attributes keeps them. The texts
    // behave differently: a missing one becomes empty.
    float centre[2] = {m.scene.centreLatitude, m.scene.centreLongitude};
    float pixel[2] = {m.scene.pixelSizeX, m.scene.pixelSizeY};
    if (!OptionalText(*file, kDescription, m.fileGroup.description, error) ||
        !OptionalText(*file, kTitle, m.scene.title, error) ||
        !OptionalText(*file, kScanCenter, m.scene.scanCenterTime, error) ||
        !OptionalText(*file, kScanStart, m.scene.scanStartTime, error) ||
        !OptionalText(*file, kScanEnd, m.scene.scanEndTime, error) ||
        (file->HasAttr("", kSceneCentre) && !file->ReadFloats("", kSceneCentre, centre, 2, error)) ||
        (file->HasAttr("", kPixelSize) && !file->ReadFloats("", kPixelSize, pixel, 2, error))) {
        error = path + ": " + error;
        return false;
    }
    m.scene.centreLatitude = centre[0];
    m.scene.centreLongitude = centre[1];
    m.scene.pixelSizeX = pixel[0];
    m.scene.pixelSizeY = pixel[1];

    std::vector<std::string> names;
    if (!file->FieldNames(names, error)) return false;
    std::set<int> ids;
    for (const auto& name : names) {
        ImageEntry image;
        ProductInfo& p = image.info;
        uint64_t rows = 0, columns = 0;
        int32_t id = -1;
        if (!file->FieldShape(name, p.dataType, rows, columns, error)) return false;
        // All images share the one window of the file. A single field of another shape refuses the
        // whole file, so later code can use the window's size for any image.
        if (rows != static_cast<uint64_t>(m.window.height) ||
            columns != static_cast<uint64_t>(m.window.width)) {
            error = "Field \"" + name + "\" of " + path + " does not cover the file's window";
            return false;
        }
        // The id must be present, not negative and not used by an earlier field: insert reports
        // false in second for a duplicate.
        if (!file->ReadInts(name, kProductId, &id, 1, error) || id < 0 || !ids.insert(id).second) {
            error = "Field \"" + name + "\" of " + path + " has no product id of its own";
            return false;
        }
        ProductInfo catalogued;
        // The short name is not stored in the file. It comes from the catalogue, and an id the
        // kind does not list gets a made-up one: 57 becomes "P57".
        if (FindProduct(kind, id, catalogued)) p.shortName = catalogued.shortName;
        else p.shortName = "P" + std::to_string(id);
        p.id = id;
        p.name = name;
        // The default for the field's type holds unless the file names a fill: an int8 field
        // without the attribute gets -128.
        p.fill = DefaultFill(p.dataType);
        double fill = p.fill;
        if (file->HasAttr(name, kFill) && !file->ReadDoubles(name, kFill, &fill, 1, error)) return false;
        p.fill = fill;
        // Without these attributes scale stays 1 and offset 0, so the stored value is the physical
        // one. A damaged attribute, unlike a missing one, fails the read.
        if ((file->HasAttr(name, kScale) && !file->ReadFloats(name, kScale, &p.scale, 1, error)) ||
            (file->HasAttr(name, kOffset) && !file->ReadFloats(name, kOffset, &p.offset, 1, error)) ||
            !OptionalText(*file, name, kUnit, p.unit, error) ||
            !OptionalText(*file, name, kAlgorithm, image.algorithm, error) ||
            !OptionalText(*file, name, kCoefficientCount, image.coefficientCount, error) ||
            !OptionalText(*file, name, kCoefficients, image.coefficients, error))
            return false;
        m.images.push_back(std::move(image));
    }
    // Fields come in the file's order; sorting gives the images ascending ids. The ids are
    // distinct, so the order is unambiguous.
    std::sort(m.images.begin(), m.images.end(),
              [](const ImageEntry& a, const ImageEntry& b) { return a.info.id < b.info.id; });
    // A failure on closing counts as a failed read, so it is tested before the result is handed
    // over.
    if (!file->Close(error)) return false;
    meta = std::move(m);
    return true;
}

// Writes the counterpart of what ReadMetadata reads; names, counts and types have to stay in step
// there. The first failing write ends the chain. An unknown kind is written with set type 0, and
// ReadMetadata would refuse such a file.
bool WriteFileAttributes(He5File& file, const Metadata& meta, std::string& error)
{
    const KindInfo* info = FindKind(meta.kind);
    const int32_t setType = info ? info->setType : 0;
    const int32_t kind = meta.kind, area = meta.area;
    const int32_t window[4] = {meta.window.startX, meta.window.startY, meta.window.width,
                               meta.window.height};
    const float sceneCentre[2] = {meta.scene.centreLatitude, meta.scene.centreLongitude};
    const float pixel[2] = {meta.scene.pixelSizeX, meta.scene.pixelSizeY};
    const float projCentre[2] = {meta.mapProj.centreLatitude, meta.mapProj.centreLongitude};
    // Written even when the window lies on the system grid; ReadMetadata then finds it equal and
    // leaves grid unset.
    const WvProjTALV::GridDef def = FileGrid(meta);
    const int32_t codes[3] = {def.projCode, def.zoneCode, def.sphereCode};
    return file.WriteText("", kFormat, kFormatText, error) &&
           file.WriteInts("", kSetType, &setType, 1, error) &&
           file.WriteInts("", kKind, &kind, 1, error) && file.WriteInts("", kArea, &area, 1, error) &&
           file.WriteInts("", kStartX, &window[0], 1, error) &&
           file.WriteInts("", kStartY, &window[1], 1, error) &&
           file.WriteInts("", kXDim, &window[2], 1, error) &&
           file.WriteInts("", kYDim, &window[3], 1, error) &&
           file.WriteText("", kDescription, Text(meta.fileGroup.description), error) &&
           file.WriteText("", kTitle, Text(meta.scene.title), error) &&
           file.WriteFloats("", kSceneCentre, sceneCentre, 2, error) &&
           file.WriteText("", kScanCenter, Text(meta.scene.scanCenterTime), error) &&
           file.WriteText("", kScanStart, Text(meta.scene.scanStartTime), error) &&
           file.WriteText("", kScanEnd, Text(meta.scene.scanEndTime), error) &&
           file.WriteFloats("", kPixelSize, pixel, 2, error) &&
           file.WriteText("", kProjName, Text(meta.mapProj.projectionName), error) &&
           file.WriteFloats("", kProjCentre, projCentre, 2, error) &&
           file.WriteInts("", kProjCodes, codes, 3, error) &&
           file.WriteDoubles("", kProjParm, def.projParm, 13, error) &&
           file.WriteDoubles("", kUpLeft, def.upLeft, 2, error) &&
           file.WriteDoubles("", kLowRight, def.lowRight, 2, error);
}

// The field must already exist when its attributes are written, so BuildProductFile calls this
// after DefineField.
bool WriteImageAttributes(He5File& file, const ImageEntry& image, std::string& error)
{
    const ProductInfo& p = image.info;
    const int32_t id = p.id, dataType = p.dataType;
    return file.WriteInts(p.name, kProductId, &id, 1, error) &&
           file.WriteInts(p.name, kDataType, &dataType, 1, error) &&
           file.WriteTyped(p.name, kFill, p.dataType, p.fill, error) &&
           file.WriteFloats(p.name, kScale, &p.scale, 1, error) &&
           file.WriteFloats(p.name, kOffset, &p.offset, 1, error) &&
           file.WriteText(p.name, kUnit, p.unit, error) &&
           file.WriteText(p.name, kAlgorithm, image.algorithm, error) &&
           file.WriteText(p.name, kCoefficientCount, image.coefficientCount, error) &&
           file.WriteText(p.name, kCoefficients, image.coefficients, error);
}

// Describes the mask bits on one image only: the mask product of a level-2/3 kind other than
// SUBTYPE_L2AUX. For every other image there is nothing to write, which counts as success.
static bool WriteMaskBits(He5File& file, int kind, const ImageEntry& image, std::string& error)
{
    const KindInfo* info = FindKind(kind);
    if (!info || info->setType != DATASET_L2 || kind == SUBTYPE_L2AUX || image.info.id != info->maskId)
        return true;
    return file.WriteText(image.info.name, kMaskBits, kMaskBitsText, error);
}

// Writes directly to path, so a failure can leave a partial file there; StageProductFile therefore
// passes a temporary path. The caller's fill callback runs once all fields and attributes exist,
// and may be empty when no values are to be written.
bool BuildProductFile(const std::string& path, const Metadata& meta, std::string& error,
                      const std::function<bool(He5File&, std::string&)>& fill)
{
    auto file = He5File::Create(path, FileGrid(meta), error);
    if (!file) return false;
    bool ok = WriteFileAttributes(*file, meta, error);
    // After a failure ok short-circuits the remaining images, but control still reaches the Close
    // below.
    for (const auto& image : meta.images) {
        ok = ok &&
             file->DefineField(image.info.name, image.info.dataType, image.info.fill, meta.window.height,
                               meta.window.width, error) &&
             WriteImageAttributes(*file, image, error) && WriteMaskBits(*file, meta.kind, image, error);
    }
    ok = ok && (!fill || fill(*file, error));
    // Close stands on the left so that it runs after an earlier failure too. The file is good only
    // if both succeeded.
    return file->Close(error) && ok;
}

// Builds the complete file under the temporary path and returns the object that owns it, not yet
// in place. The caller must pass it to CommitProductFile for the file to appear at path. A null
// result means error holds the reason.
std::unique_ptr<platform::StagedFile> StageProductFile(const std::string& path, const Metadata& meta,
                                                      std::string& error,
                                                      const std::function<bool(He5File&, std::string&)>& fill)
{
    auto staged = std::make_unique<platform::StagedFile>(path);
    if (staged->Error() != 0) {
        error = "Cannot create the new file: " + platform::WriteFailureText(path, staged->Error());
        return nullptr;
    }
    if (BuildProductFile(staged->TempPath(), meta, error, fill)) return staged;
    error = staged->AsTarget(error);
    return nullptr;
}

// Puts a staged file at path and carries over the check result remembered for it, so that the file
// need not be checked again under its new place.
bool CommitProductFile(platform::StagedFile& staged, const std::string& path, std::string& error)
{
    struct stat written {};
    // Taken before the commit, because the temporary name no longer leads to the file afterwards.
    // If it fails, the commit still goes ahead and only the check result is not carried.
    const bool known = stat(staged.TempPath().c_str(), &written) == 0;
    if (const int committed = staged.Commit(); committed != 0) {
        error = "Cannot put the new file in place: " + platform::WriteFailureText(path, committed);
        return false;
    }
    // CarryRenamed compares device, inode, size and time with the file now at path, so a file
    // another writer has put there meanwhile does not inherit the result.
    if (known) CarryRenamed(written, path);
    return true;
}

// Both steps in one, for callers with nothing to do between building the file and putting it in
// place. Until the commit, a file already at path is not replaced.
bool CreateProductFile(const std::string& path, const Metadata& meta, std::string& error,
                       const std::function<bool(He5File&, std::string&)>& fill)
{
    const auto staged = StageProductFile(path, meta, error, fill);
    return staged && CommitProductFile(*staged, path, error);
}

}  // namespace dataset
