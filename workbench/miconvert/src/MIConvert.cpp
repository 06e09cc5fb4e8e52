/*
 * Turns one MI file into two staged product files and puts them in place as a pair. ReadMIFile
 * fills a request from the chosen file, and MIConvert later works from that request: it checks the
 * output paths, parses the attribute texts, then runs WriteGridFile and WriteUnprojectedFile one
 * after the other. Both writers read the datasets from disk one at a time into the same channel
 * buffer, so it holds one channel at any moment and each read overwrites the last. The two
 * MIProductFile objects stay alive in MIConvert until the commit, since they own the staged
 * copies.
 */
#include "TALVMIConvert/MIConvert.h"

#include "MIProductFile.h"
#include "MIRemap.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/WvProjTALV.h"
#include "platform/commitset.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace miconvert {

namespace {

constexpr const char* kAuxFile = "ARDE_VEXA_L2AUX_GA_20000101000000.he5";
// Grid rows resampled and written at a time (5.7 MB of floats).
constexpr int kStripeRows = 256;

// The auxiliary file's cloud and land mask over its window of the grid.
bool ReadMask(const MIConvertRequest& request, std::vector<uint8_t>& bits, GridMask& mask, std::string& message)
{
    WvDataSetL2 aux(WvDataSet::kModeRead, CString(request.parameterFolder.c_str()));
    if (!aux.OpenDataSet(CString(request.auxFolder.c_str()), CTime(2000, 1, 1, 0, 0, 0), 0, SUBTYPE_L2AUX)) {
        message = "Failed to Open DataSet L2AUX : " + request.auxFolder + "/" + kAuxFile;
        return false;
    }
    // The window's place and size come from the auxiliary file itself, and RemapRows needs startX
    // and startY to find a grid cell in it: with startX 100, grid column 130 is mask column 30.
    mask.startX = aux.GetStartX();
    mask.startY = aux.GetStartY();
    mask.width = aux.GetXDim();
    mask.height = aux.GetYDim();
    bits.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    int start[2] = {0, 0}, edge[2] = {mask.width, mask.height};
    if (aux.ReadProduct(WvProductId::L2AUX_LANDMASK, start, edge, bits.data()) == nullptr) {
        message = "Failed to read the mask of L2AUX : " + std::string(aux.GetLastError().GetString());
        return false;
    }
    // mask only points into bits, so bits has to outlive it and must not be resized from here on.
    // WriteGridFile holds both for its whole run.
    mask.bits = bits.data();
    return true;
}

// The record's factors and offsets are the first channel's; a channel of
// another size spans the same disk at its own sampling.
MIGeosProjection ChannelProjection(const MIConvertRequest& request, const MIDataset& channel)
{
    // Relative to the first dataset, so a channel with twice its columns gets twice the column
    // factor and offset: factor 1000 and offset 500 become 2000 and 1000. The cast to double comes
    // before the division, which would otherwise drop the fraction of a ratio such as 0.5.
    const double scale = static_cast<double>(channel.columns) / request.datasets.front().columns;
    const double lineScale = static_cast<double>(channel.rows) / request.datasets.front().rows;
    return MIGeosProjection(request.columnFactor * scale, request.columnOffset * scale,
                            request.lineFactor * lineScale, request.lineOffset * lineScale, request.subLongitude,
                            request.polarRadius, request.equatorRadius);
}

// attrs runs parallel to datasets, entry i belonging to dataset i. One unreadable text fails the
// whole run, and MIConvert calls this before either product file is created.
bool ParseAttributes(const std::vector<MIDataset>& datasets, std::vector<MIAttr>& attrs, std::string& message)
{
    attrs.resize(datasets.size());
    for (size_t i = 0; i < datasets.size(); ++i)
        if (!MI_String2Attr(datasets[i].attribute, attrs[i])) {
            message = "MI file is invalid.";
            return false;
        }
    return true;
}

// Left unset: every value is written before it is read, and the grid's
// pages are first touched by the loop on every core.
std::unique_ptr<float[]> Allocate(size_t size, std::string& message)
{
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[size]);
    if (!buffer)
        message = "Failed to memory assignment.";
    return buffer;
}

// Sizes the one buffer that each dataset is read into in turn. The casts come before the product,
// so it is formed in size_t; at the largest size MI_GetDatasetInfo lets through, 11000 x 11000
// pixels, that is 121,000,000 values or 484 MB of floats.
size_t LargestChannel(const std::vector<MIDataset>& datasets)
{
    size_t largest = 0;
    for (const MIDataset& d : datasets)
        largest = std::max(largest, static_cast<size_t>(d.columns) * static_cast<size_t>(d.rows));
    return largest;
}

// A false result with an empty message means that one of the parallel loops, FillLattice or
// RemapRows, did not complete. They have no text of their own, and MIConvert then puts in a
// general one.
bool WriteGridFile(const MIConvertRequest& request, const std::vector<MIAttr>& attrs, float* channel,
                   std::unique_ptr<MIProductFile>& file, std::string& message)
{
    std::vector<uint8_t> bits;
    GridMask mask;
    if (!ReadMask(request, bits, mask, message))
        return false;
    const std::unique_ptr<float[]> stripe = Allocate(static_cast<size_t>(WvProjTALV::kColumns) * kStripeRows, message);
    if (!stripe)
        return false;
    RemapLattice lattice;
    std::vector<ProductField> fields;
    for (const MIDataset& d : request.datasets)
        fields.push_back({d.name, WvProjTALV::kColumns, WvProjTALV::kRows, kFillValue});
    file = MIProductFile::Create(request.gridPath, fields, true, message);
    if (!file)
        return false;
    for (size_t i = 0; i < request.datasets.size(); ++i) {
        const MIDataset& d = request.datasets[i];
        // The lattice holds positions for one projection, so it is filled afresh for each dataset
        // before the first RemapRows; only its arrays are reused.
        const MIGeosProjection projection = ChannelProjection(request, d);
        if (!MI_ReadDataset(request.miPath, kProductGroup, d, channel, message) || !FillLattice(projection, lattice))
            return false;
        // The last stripe may be shorter: 1000 rows would go as 256, 256, 256 and 232. The stripe
        // buffer is reused, so WriteRows has to take its rows before the next RemapRows overwrites
        // them.
        for (int y = 0; y < WvProjTALV::kRows; y += kStripeRows) {
            const int count = std::min(kStripeRows, WvProjTALV::kRows - y);
            if (!RemapRows(projection, channel, d.columns, d.rows, attrs[i].fill, mask, lattice, y, count,
                           stripe.get()) ||
                !file->WriteRows(i, y, count, stripe.get(), message))
                return false;
        }
    }
    return file->Finish(message);
}

bool WriteUnprojectedFile(const MIConvertRequest& request, const std::string& path, const std::vector<MIAttr>& attrs,
                          float* channel, std::unique_ptr<MIProductFile>& file, std::string& message)
{
    std::vector<ProductField> fields;
    for (size_t i = 0; i < request.datasets.size(); ++i) {
        const MIDataset& d = request.datasets[i];
        // The channel's own fill is declared here, not kFillValue, because the values go over as
        // they were read and empty pixels still hold that number.
        fields.push_back({d.name, d.columns, d.rows, static_cast<float>(attrs[i].fill)});
    }
    file = MIProductFile::Create(path, fields, false, message);
    if (!file)
        return false;
    for (size_t i = 0; i < request.datasets.size(); ++i)
        if (!MI_ReadDataset(request.miPath, kProductGroup, request.datasets[i], channel, message) ||
            !file->WriteField(i, channel, message))
            return false;
    return file->Finish(message);
}

}  // namespace

bool ReadMIFile(const std::string& path, MIConvertRequest& request, std::string& error)
{
    MIMapProjection projection;
    if (!MI_ReadMapProjection(path, projection, error))
        return false;
    // The projection has been read into a local by now, so a failure there has touched nothing in
    // request. The fields further down are set only once the listing has succeeded.
    request.datasets.clear();
    if (!MI_GetDatasetInfo(path, kProductGroup, request.datasets, error))
        return false;
    request.miPath = path;
    request.columnFactor = projection.columnFactor;
    // Dropping the sign makes line numbers grow southward in MIGeosProjection, whichever sign the
    // file stores: -1000 and 1000 both give 1000.
    request.lineFactor = std::abs(projection.lineFactor);
    request.columnOffset = projection.columnOffset;
    request.lineOffset = projection.lineOffset;
    request.subLongitude = projection.subLongitude;
    request.polarRadius = kDefaultPolarRadius;
    request.equatorRadius = kDefaultEquatorRadius;
    return true;
}

std::string OriginalPath(const std::string& gridPath) { return gridPath + "_original.he5"; }

platform::OutputSet Outputs(const MIConvertRequest& request)
{
    return {request.gridPath, {OriginalPath(request.gridPath)}, {request.miPath}, {}};
}

int MIConvert(const MIConvertRequest& request, std::string& message)
{
    // A refusal ends the run here, before the MI file is read or a staged copy is made.
    if (const platform::OutputPathCheck check = platform::CheckOutputs(Outputs(request)); check.Refused()) {
        message = check.text;
        return 0;
    }
    std::vector<MIAttr> attrs;
    if (request.datasets.empty() || !ParseAttributes(request.datasets, attrs, message))
        return 0;
    const std::unique_ptr<float[]> channel = Allocate(LargestChannel(request.datasets), message);
    if (!channel)
        return 0;
    // The grid and its unprojected copy are one set: both are put in place
    // once both are written, so a failed run changes neither file.
    std::string reason;
    std::unique_ptr<MIProductFile> grid, unprojected;
    if (!WriteGridFile(request, attrs, channel.get(), grid, reason)) {
        message = reason.empty() ? std::string("Failed to convert.") : reason;
        return 0;
    }
    const std::string original = OriginalPath(request.gridPath);
    if (!WriteUnprojectedFile(request, original, attrs, channel.get(), unprojected, reason)) {
        message = "Failed to write the unprojected grid.\n - out file=" + request.gridPath +
                  "\n - unprojected file=" + original + "\n" + reason + "\nNeither file was written.";
        return 0;
    }
    // Both Finish calls have succeeded by now, so both HDF files are closed and prepared. Adding a
    // file whose Finish had failed would break the rule that the pair is complete before either is
    // put in place.
    platform::CommitSet set;
    set.Add(grid->Staged());
    set.Add(unprojected->Staged());
    if (const int rc = set.Commit(); rc != 0) {
        message = "Cannot put " + request.gridPath + " and " + original + " in place: " + platform::WriteFailureText(set.FailedTarget(), rc);
        return 0;
    }
    message = "Generate success.\n - out file=" + request.gridPath + "\n - original file=" + original;
    return 1;
}

}  // namespace miconvert
