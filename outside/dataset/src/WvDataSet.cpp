#include "DataSetImpl.h"

#include "FileNames.h"
#include "ProductWriter.h"

#include "WvHdfEos/WvProjTALV.h"

#include <WvUtil/WvLastError.h>
#include <WvUtil/WvProcTime.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

using namespace dataset;

IMPLEMENT_DYNAMIC(WvDataSet, CObject)

namespace {

std::atomic<int> g_realTime{0};

const char* TypeName(int dataType)
{
    switch (dataType) {
    case kUInt32: return "unsigned 32-bit integer";
    case kInt8: return "signed 8-bit integer";
    case kUInt8: return "unsigned 8-bit integer";
    case kFloat32: return "32-bit float";
    default: return "unknown";
    }
}

}  // namespace

// --- Impl -------------------------------------------------------------------

int WvDataSet::Impl::Fail(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return FailText(text);
}

int WvDataSet::Impl::FailText(const std::string& text)
{
    lastError = text;
    WvUtil_SetLastError("%s", text.c_str());
    return 0;
}

bool WvDataSet::Impl::Writable()
{
    if (!open) return Fail("No file is open");
    if (mode == kModeRead) return Fail("%s is open read-only", path.c_str());
    return true;
}

int WvDataSet::Impl::IndexOf(int id) const
{
    for (std::size_t i = 0; i < meta.images.size(); ++i)
        if (meta.images[i].info.id == id) return static_cast<int>(i);
    return -1;
}

ImageEntry* WvDataSet::Impl::Image(int id)
{
    const int index = open ? IndexOf(id) : -1;
    return index < 0 ? nullptr : &meta.images[static_cast<std::size_t>(index)];
}

const ImageEntry* WvDataSet::Impl::Image(int id) const
{
    const int index = open ? IndexOf(id) : -1;
    return index < 0 ? nullptr : &meta.images[static_cast<std::size_t>(index)];
}

bool WvDataSet::Impl::Product(int id, ProductInfo& product) const
{
    if (const ImageEntry* image = Image(id)) {
        product = image->info;
        return true;
    }
    return open && FindProduct(meta.kind, id, product);
}

bool WvDataSet::Impl::RequireProduct(int id, ProductInfo& product)
{
    return Product(id, product) || NoProduct(id);
}

int WvDataSet::Impl::NoProduct(int id)
{
    return Fail("Data-set kind %d has no product %d", meta.kind, id);
}

const ImageEntry* WvDataSet::Impl::ImageAt(int index) const
{
    if (!open || index < 0 || index >= static_cast<int>(meta.images.size())) return nullptr;
    return &meta.images[static_cast<std::size_t>(index)];
}

bool WvDataSet::Impl::ResolveBlock(const int* start, const int* edge, Block& block)
{
    if (!open) return Fail("No file is open");
    const Window& w = meta.window;
    block.x = start ? start[0] : 0;
    block.y = start ? start[1] : 0;
    block.width = edge ? edge[0] : w.width - block.x;
    block.height = edge ? edge[1] : w.height - block.y;
    if (block.x < 0 || block.y < 0 || block.width <= 0 || block.height <= 0 ||
        block.width > w.width - block.x || block.height > w.height - block.y)
        return Fail("The window (%d, %d) of %d x %d leaves the file's %d x %d pixels", block.x,
                    block.y, block.width, block.height, w.width, w.height);
    return true;
}

void* WvDataSet::Impl::Obtain(std::map<int, OwnedBuffer>& owner, int key, int dataType,
                              const Block& block)
{
    auto found = owner.find(key);
    if (found != owner.end()) {
        const OwnedBuffer& held = found->second;
        if (held.dataType == dataType && held.block.width == block.width &&
            held.block.height == block.height) {
            found->second.block = block;
            return held.bytes.get();
        }
        Fail("Product %d is held for another window; remove it first", key);
        return nullptr;
    }
    OwnedBuffer buffer;
    // Whole scenes: fresh small pages would cost more than reading them.
    buffer.bytes = platform::MakeBigBuffer<std::byte>(block.Count() * ElementSize(dataType));
    if (!buffer.bytes) {
        Fail("Not enough memory for %d x %d values", block.width, block.height);
        return nullptr;
    }
    buffer.block = block;
    buffer.dataType = dataType;
    void* data = buffer.bytes.get();
    owner.emplace(key, std::move(buffer));
    return data;
}

void WvDataSet::Impl::ReleaseAll()
{
    products.clear();
    imageBuffers.clear();
    maskBuffer.clear();
}

bool WvDataSet::Impl::ReadBlock(const std::string& from, const ImageEntry& entry,
                                const Block& block, void* target)
{
    ProductWriter::Instance().WaitFor(from);
    std::string error;
    auto file = He5File::Open(from, He5File::Access::ReadOnly, error);
    if (!file || !file->ReadField(entry.info.name, entry.info.dataType, block.x, block.y,
                                  block.width, block.height, target, error) ||
        !file->Close(error))
        return FailText(error);
    return true;
}

const ImageEntry* WvDataSet::Impl::FieldToStore(int id, const std::string& suffix)
{
    return storeInFile && suffix.empty() ? Image(id) : nullptr;
}

void WvDataSet::Impl::MarkStored(int id)
{
    std::lock_guard lock(storedMutex);
    storedInFile.insert(id);
}

bool WvDataSet::Impl::IsStored(int id)
{
    std::lock_guard lock(storedMutex);
    return storedInFile.count(id) != 0;
}

std::string WvDataSet::Impl::ProductFilePath(const ProductInfo& product, const std::string& tag,
                                            const std::string& extension) const
{
    std::string name = TitleOf(path) + "_" + product.shortName;
    if (!tag.empty()) name += "_" + tag;
    name += "." + extension;
    // Tags and extensions name a file beside this one, never another folder.
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
    return JoinPath(FolderOf(path), name);
}

bool WvDataSet::Impl::StorePending(bool headers, bool attributes)
{
    std::vector<ImageEntry*> pending;
    if (attributes)
        for (auto& image : meta.images)
            if (image.attrPending) pending.push_back(&image);
    if (!(headers && headerPending) && pending.empty()) return true;
    if (!Writable()) return false;
    ProductWriter::WaitForWrites(path);  // products queued into their fields
    std::string error;
    auto file = He5File::Open(path, He5File::Access::ReadWrite, error);
    bool ok = file != nullptr;
    if (ok && headers && headerPending) ok = WriteFileAttributes(*file, meta, error);
    for (ImageEntry* image : pending) ok = ok && WriteImageAttributes(*file, *image, error);
    ok = ok && file->Close(error);
    // A product stored on its own carries its attributes too.
    for (ImageEntry* image : pending) {
        const std::string own = ProductFilePath(image->info, "", "he5");
        ProductWriter::Instance().WaitFor(own);  // a queued write makes the file
        if (!ok || access(own.c_str(), F_OK) != 0) continue;
        auto side = He5File::Open(own, He5File::Access::ReadWrite, error);
        ok = side && side->HasField(image->info.name) && WriteImageAttributes(*side, *image, error) &&
             side->Close(error);
    }
    if (!ok) return FailText(error);
    headerPending = headerPending && !headers;
    for (ImageEntry* image : pending) image->attrPending = false;
    return true;
}

// --- Construction and opening ---------------------------------------------

WvDataSet::WvDataSet(int mode, const CString& configFolder, int setType) : m_impl(new Impl)
{
    m_impl->mode = mode;
    m_impl->configFolder = configFolder.str();
    m_impl->setType = setType;
}

WvDataSet::~WvDataSet()
{
    CloseFile();
}

int WvDataSet::OpenDataSet(const CString& folder, const CString& name, int expectedKind)
{
    return OpenDataSet(CString(JoinPath(folder.str(), name.str())), expectedKind);
}

int WvDataSet::OpenDataSet(const CString& path, int expectedKind)
{
    Impl& d = *m_impl;
    CloseFile();
    d.path = path.str();
    d.lastError.clear();
    Metadata meta;
    std::string error;
    if (!ReadMetadata(d.path, d.setType, expectedKind, meta, error)) return d.FailText(error);
    if (d.mode != kModeRead && access(d.path.c_str(), W_OK) != 0)
        return d.Fail("%s cannot be opened for update", d.path.c_str());
    d.meta = std::move(meta);
    d.open = true;
    d.headerPending = false;
    {
        std::lock_guard lock(d.storedMutex);
        d.storedInFile.clear();
    }
    d.geometrySet = false;
    return 1;
}

int WvDataSet::OpenDataSet(const CString& folder, CTime time, int area, int kind)
{
    const std::string name = MakeTalvFileName(kind, area, time);
    if (name.empty()) {
        m_impl->path = folder.str();
        return m_impl->Fail("Data-set kind %d has no file name", kind);
    }
    return OpenDataSet(CString(JoinPath(folder.str(), name)), kind);
}

int WvDataSet::CreateDataSet(const CString& folder, CTime time, int area, int kind, int count,
                             const int* ids, WvDataSet* source, int copyHeader, const double* fills)
{
    Impl& d = *m_impl;
    if (!source || !source->IsOK()) return d.Fail("No open source data set to shape the new file on");
    if (d.path.empty()) {
        const std::string name = MakeTalvFileName(kind, area, time);
        if (name.empty()) return d.Fail("Data-set kind %d has no file name", kind);
        d.path = JoinPath(folder.str(), name);
    }
    const Metadata& from = source->m_impl->meta;
    if (!CreateDataSet(kind, count, ids, from.window.startX, from.window.startY, from.window.width,
                       from.window.height, source, fills, nullptr))
        return 0;
    if (d.meta.area == area && !copyHeader) return 1;
    d.meta.area = area;
    if (copyHeader) std::memcpy(d.meta.fileGroup.description, from.fileGroup.description,
                                sizeof d.meta.fileGroup.description);
    d.headerPending = true;
    return d.StorePending(true, false) ? 1 : 0;
}

int WvDataSet::CreateDataSet(int kind, int count, const int* ids, int startX, int startY, int width,
                             int height, WvDataSet* source, const double* fills,
                             const CStringArray* names)
{
    Impl& d = *m_impl;
    d.lastError.clear();
    const std::string path = d.path;
    CloseFile();
    d.path = path;
    const KindInfo* info = FindKind(kind);
    if (d.path.empty()) return d.Fail("No file name is set for the new data set");
    if (!info || (d.setType != 0 && info->setType != d.setType))
        return d.Fail("Data-set kind %d cannot be made by this class", kind);
    if (count < 0 || (count > 0 && !ids)) return d.Fail("No product list");
    WvProjTALV::GridDef def{};
    if (!WvProjTALV::WindowDef(startX, startY, width, height, def))
        return d.Fail("The window (%d, %d) of %d x %d leaves the system grid", startX, startY,
                      width, height);

    Metadata meta;
    if (d.nextGrid) {
        if (d.nextGrid->xDim != width || d.nextGrid->yDim != height)
            return d.Fail("The projection's grid of %ld x %ld is not the window's %d x %d", d.nextGrid->xDim,
                          d.nextGrid->yDim, width, height);
        meta.grid = d.nextGrid;
    }
    DefaultHeaders(kind, Window{startX, startY, width, height}, meta);
    if (source && source->IsOK()) {
        const Metadata& from = source->m_impl->meta;
        meta.area = from.area;
        meta.scene = from.scene;
        PlaceHeaders(meta);
    }
    for (int i = 0; i < count; ++i) {
        ImageEntry image;
        const bool named = names && i < names->GetSize() && !names->GetAt(i).IsEmpty();
        if (!FindProduct(kind, ids[i], image.info)) {
            if (!named) return d.Fail("Data-set kind %d has no product %d", kind, ids[i]);
            image.info.id = ids[i];
            image.info.shortName = "P" + std::to_string(ids[i]);
        }
        if (named) image.info.name = names->GetAt(i).str();
        if (fills) image.info.fill = fills[i];
        for (const auto& other : meta.images)
            if (other.info.id == image.info.id || other.info.name == image.info.name)
                return d.Fail("Product %d is listed twice", ids[i]);
        meta.images.push_back(std::move(image));
    }
    std::sort(meta.images.begin(), meta.images.end(),
              [](const ImageEntry& a, const ImageEntry& b) { return a.info.id < b.info.id; });
    std::string error;
    if (!(d.createInPlace ? BuildProductFile(d.path, meta, error) : CreateProductFile(d.path, meta, error)))
        return d.FailText(error);
    d.meta = std::move(meta);
    d.open = true;
    d.headerPending = false;
    {
        std::lock_guard lock(d.storedMutex);
        d.storedInFile.clear();
    }
    d.geometrySet = false;
    return 1;
}

void WvDataSet::SetProjection(const tagHDFPROJ_S& projection)
{
    WvProjTALV::GridDef def{};
    def.projCode = projection.projCode;
    def.zoneCode = projection.zoneCode;
    def.sphereCode = projection.sphereCode;
    std::copy(projection.projParm, projection.projParm + 13, def.projParm);
    std::copy(projection.upLeft, projection.upLeft + 2, def.upLeft);
    std::copy(projection.lowRight, projection.lowRight + 2, def.lowRight);
    def.xDim = projection.xDim;
    def.yDim = projection.yDim;
    m_impl->nextGrid = def;
}

int WvDataSet::CreateBlank(const CString& path, int width, int height, int kind, int count,
                           const int* ids, void* const* buffers, CTime first, CTime centre,
                           CTime last)
{
    Impl& d = *m_impl;
    SetFileName(path);
    if (!CreateDataSet(kind, count, ids, 0, 0, width, height, nullptr, nullptr, nullptr)) return 0;
    std::snprintf(d.meta.scene.scanStartTime, sizeof d.meta.scene.scanStartTime, "%s",
                  UtcText(first).c_str());
    std::snprintf(d.meta.scene.scanCenterTime, sizeof d.meta.scene.scanCenterTime, "%s",
                  UtcText(centre).c_str());
    std::snprintf(d.meta.scene.scanEndTime, sizeof d.meta.scene.scanEndTime, "%s",
                  UtcText(last).c_str());
    d.headerPending = true;
    if (!d.StorePending(true, false)) return 0;
    for (int i = 0; i < count; ++i)
        if (buffers && buffers[i] && !WriteProduct(ids[i], nullptr, nullptr, buffers[i])) return 0;
    return 1;
}

void WvDataSet::SetCreateInPlace(bool inPlace)
{
    m_impl->createInPlace = inPlace;
}

int WvDataSet::ChunkBandRows(int height)
{
    return dataset::He5File::ChunkRows(height);
}

void WvDataSet::SetFileMode(int mode)
{
    m_impl->mode = mode;
}

int WvDataSet::GetFileMode() const
{
    return m_impl->mode;
}

void WvDataSet::SetFileName(const CString& path)
{
    CloseFile();
    m_impl->path = path.str();
}

CString WvDataSet::GetFileName() const
{
    return CString(m_impl->path);
}

int WvDataSet::CloseFile()
{
    Impl& d = *m_impl;
    int ok = 1;
    if (d.open && d.mode != kModeRead) ok = d.StorePending(true, true) ? 1 : 0;
    d.ReleaseAll();
    d.open = false;
    d.geometrySet = false;
    return ok;
}

int WvDataSet::IsOK() const
{
    return m_impl->open ? 1 : 0;
}

CString WvDataSet::GetLastError() const
{
    return CString(m_impl->lastError);
}

// --- File -----------------------------------------------------------------

int WvDataSet::GetDataSetType() const
{
    const KindInfo* info = m_impl->open ? FindKind(m_impl->meta.kind) : nullptr;
    return info ? info->setType : 0;
}

int WvDataSet::GetDataSetTypeSub() const
{
    return m_impl->open ? m_impl->meta.kind : -1;
}

int WvDataSet::GetXDim() const
{
    return m_impl->open ? m_impl->meta.window.width : 0;
}

int WvDataSet::GetYDim() const
{
    return m_impl->open ? m_impl->meta.window.height : 0;
}

int WvDataSet::GetTotalDim() const
{
    return GetXDim() * GetYDim();
}

int WvDataSet::GetStartX() const
{
    return m_impl->open ? m_impl->meta.window.startX : 0;
}

int WvDataSet::GetStartY() const
{
    return m_impl->open ? m_impl->meta.window.startY : 0;
}

void WvDataSet::GetStartEdge(int* start, int* edge) const
{
    if (start) {
        start[0] = GetStartX();
        start[1] = GetStartY();
    }
    if (edge) {
        edge[0] = GetXDim();
        edge[1] = GetYDim();
    }
}

int WvDataSet::GetAreaIndex() const
{
    return m_impl->open ? m_impl->meta.area : 0;
}

void WvDataSet::SetAreaIndex(int area)
{
    m_impl->meta.area = area;
    m_impl->headerPending = true;
}

CTime WvDataSet::GetFileNameTime() const
{
    std::string text;
    CTime time;
    if (ParseNameTime(FileNameOf(m_impl->path), text, time)) return time;
    return GetScanCenterTime();
}

CString WvDataSet::GetFileNameTimeString() const
{
    std::string text;
    CTime time;
    ParseNameTime(FileNameOf(m_impl->path), text, time);
    return CString(text);
}

CString WvDataSet::GetGridName() const
{
    return CString(He5File::kGridName);
}

CString WvDataSet::GetDatasetSummary() const
{
    const Impl& d = *m_impl;
    if (!d.open) return CString();
    const Metadata& m = d.meta;
    const KindInfo* info = FindKind(m.kind);
    CString text;
    text.Format("File: %s\nKind: %s (%d)\nGrid: %s, %d x %d pixels from column %d, row %d\n"
                "Projection: %s\nImages: %d\nDescription: %s\nScan centre time: %s UTC",
                FileNameOf(d.path).c_str(), info ? info->level : "", m.kind, He5File::kGridName,
                m.window.width, m.window.height, m.window.startX, m.window.startY,
                Text(m.mapProj.projectionName).c_str(), static_cast<int>(m.images.size()),
                Text(m.fileGroup.description).c_str(), Text(m.scene.scanCenterTime).c_str());
    return text;
}

CString WvDataSet::GetConfigPath() const
{
    return CString(m_impl->configFolder);
}

CTime WvDataSet::GetScanTime() const
{
    CTime time;
    return ParseUtcText(Text(m_impl->meta.scene.scanStartTime), time) ? time : GetScanCenterTime();
}

CTime WvDataSet::GetScanCenterTime() const
{
    CTime time;
    return ParseUtcText(Text(m_impl->meta.scene.scanCenterTime), time) ? time : CTime(0);
}

WvSGroupFile* WvDataSet::GetHeaderFile()
{
    m_impl->headerPending = true;
    return &m_impl->meta.fileGroup;
}

WvSGroupScene* WvDataSet::GetHeaderScene()
{
    m_impl->headerPending = true;
    return &m_impl->meta.scene;
}

WvSGroupMapProj* WvDataSet::GetHeaderMapProj()
{
    m_impl->headerPending = true;
    return &m_impl->meta.mapProj;
}

int WvDataSet::WriteFileAttr(int what)
{
    Impl& d = *m_impl;
    if (!d.Writable()) return 0;
    d.headerPending = true;
    return d.StorePending(true, what != 1) ? 1 : 0;
}

namespace {

// One provenance write: open for update, write the texts, close.
int WriteTexts(WvDataSet::Impl& d, std::initializer_list<std::pair<const char*, std::string>> texts)
{
    if (!d.Writable()) return 0;
    std::string error;
    auto file = He5File::Open(d.path, He5File::Access::ReadWrite, error);
    bool ok = file != nullptr;
    for (const auto& [name, value] : texts) ok = ok && file->WriteText("", name, value, error);
    ok = ok && file->Close(error);
    return ok ? 1 : d.FailText(error);
}

}  // namespace

int WvDataSet::WriteInputFileName(const CStringArray& inputs)
{
    std::string joined;
    for (INT_PTR i = 0; i < inputs.GetSize(); ++i) joined += (i ? "\n" : "") + inputs.GetAt(i).str();
    return WriteTexts(*m_impl, {{"InputFiles", joined}});
}

int WvDataSet::WriteProcessingModeAndAlg(const CString& mode, const CString& algorithms)
{
    return WriteTexts(*m_impl, {{"ProcessingMode", mode.str()}, {"ProcessingAlgorithms", algorithms.str()}});
}

int WvDataSet::WriteProcessingTime(const WvProcTime& time)
{
    return WriteTexts(*m_impl, {{"ProcessingStartTime", UtcText(time.GetStartTime())},
                                {"ProcessingEndTime", UtcText(time.GetEndTime())}});
}

// --- Images by index -----------------------------------------------------

int WvDataSet::GetImageCount() const
{
    return m_impl->open ? static_cast<int>(m_impl->meta.images.size()) : 0;
}

int WvDataSet::GetImageCount_inner() const
{
    return GetImageCount();
}

int WvDataSet::GetMaskIndex() const
{
    const KindInfo* info = m_impl->open ? FindKind(m_impl->meta.kind) : nullptr;
    return info && info->maskId >= 0 ? m_impl->IndexOf(info->maskId) : -1;
}

int WvDataSet::GetProductIndex(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? entry->info.id : -1;
}

CString WvDataSet::GetImageName(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? CString(entry->info.name) : CString();
}

CString WvDataSet::GetImagePhyUnit(int image, int) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? CString(entry->info.unit) : CString();
}

CString WvDataSet::GetImageSummary(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    if (!entry) return CString();
    const ProductInfo& p = entry->info;
    CString text;
    text.Format("Image: %s\nProduct: %d\nData type: %s (%d)\nFill value: %g\nScale: %g\n"
                "Offset: %g\nUnit: %s\nAlgorithm: %s\nCoefficients (%s): %s",
                p.name.c_str(), p.id, TypeName(p.dataType), p.dataType, p.fill,
                static_cast<double>(p.scale), static_cast<double>(p.offset), p.unit.c_str(),
                entry->algorithm.c_str(), entry->coefficientCount.c_str(),
                entry->coefficients.c_str());
    return text;
}

int WvDataSet::GetImageDataType(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? entry->info.dataType : -1;
}

int WvDataSet::GetReadCount(int image) const
{
    auto found = m_impl->imageBuffers.find(image);
    return found == m_impl->imageBuffers.end() ? 0 : static_cast<int>(found->second.block.Count());
}

float WvDataSet::GetImageFillValue(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? static_cast<float>(entry->info.fill) : -999.0f;
}

unsigned char WvDataSet::GetImageFillValueC(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? static_cast<unsigned char>(static_cast<int>(entry->info.fill)) : 0;
}

float WvDataSet::GetImageFillValueF(int image) const
{
    return GetImageFillValue(image);
}

unsigned int WvDataSet::GetImageFillValueI(int image) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? static_cast<unsigned int>(entry->info.fill) : 0;
}

void WvDataSet::GetScaleOffset(int image, float& scale, float& offset) const
{
    if (const ImageEntry* entry = m_impl->ImageAt(image)) {
        scale = entry->info.scale;
        offset = entry->info.offset;
    }
}

float WvDataSet::ConvertDigital2Physical(int image, float value) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    return entry ? value * entry->info.scale + entry->info.offset : -999.0f;
}

float WvDataSet::ConvertPhysical2Digital(int image, float value) const
{
    const ImageEntry* entry = m_impl->ImageAt(image);
    if (!entry || entry->info.scale == 0.0f) return -999.0f;
    return (value - entry->info.offset) / entry->info.scale;
}

// --- Process-wide helpers -------------------------------------------------

CString WvDataSet::MakeTALVFileName(int kind, int area, CTime time)
{
    return CString(dataset::MakeTalvFileName(kind, area, time));
}

int WvDataSet::GetFileStatus(const CString& path)
{
    struct stat info {};
    return stat(path.GetString(), &info) == 0 ? 0 : -1;
}

int WvDataSet::ConvertTime(const CString& text, CTime* time)
{
    CTime parsed;
    if (!ParseUtcText(text.str(), parsed)) return 0;
    if (time) *time = parsed;
    return 1;
}

void WvDataSet::ConvDeg2Dms(float degrees, int* d, int* m, float* s)
{
    // The float stands for its shortest decimal text: 128.2f is 128.2, not
    // 128.19999694..., which would show as 128 deg 11' 59.99".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text - 1, degrees);
    *written.ptr = '\0';
    const double value = std::strtod(text, nullptr);
    const double sign = value < 0 ? -1.0 : 1.0;
    const double a = std::fabs(value);
    int whole = static_cast<int>(a);
    int minutes = static_cast<int>((a - whole) * 60.0);
    double seconds = ((a - whole) * 60.0 - minutes) * 60.0;
    if (seconds >= 60.0 - 1e-4) {  // rounding must not show 60 seconds
        seconds = 0.0;
        if (++minutes == 60) {
            minutes = 0;
            ++whole;
        }
    }
    if (d) *d = static_cast<int>(sign) * whole;
    if (m) *m = minutes;
    if (s) *s = static_cast<float>(seconds);
}

int WvDataSet::IsRealTime()
{
    return g_realTime.load();
}

void WvDataSet::SetRealTime(int realTime)
{
    g_realTime.store(realTime);
}
