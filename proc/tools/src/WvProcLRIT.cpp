/*
 * Turns each entry of a parameter list into a colour image file and then into an LRIT file made
 * from that image. Create stores the data set, the folders and the window, and must run before
 * GenerateL2, which reads the list and hands its entries to MakeEntry. MakeEntry reads the product
 * window, picks the colour table, lets SetBitmap write the image and passes the image path to the
 * LRIT writer. A failed entry does not stop the ones after it, but it makes the final result 0.
 */
#include "WvProc/WvProcLRIT.h"

#include "WvProc/WvHeldProduct.h"
#include "WvProc/WvLRITFileWriter.h"
#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvFreeImageBitmap.h"
#include "WvUtil/WvFreeImageEx.h"
#include "WvUtil/WvLastError.h"

#include <FreeImage.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcLRIT, WvProcL2)

namespace {

// Data type code whose values are used in place instead of being copied.
constexpr int kFloatType = 10;

// The product as floats: other types are converted into `converted`.
template <class T>
void Widen(const T* values, std::vector<float>& converted)
{
    // The loop length is the size of converted, so the caller must resize it first, and values
    // must hold at least that many elements.
    for (float& v : converted)
        v = static_cast<float>(*values++);
}

// The result points either into values or into converted, so both must stay alive and unchanged
// while it is in use. Only the conversion path allocates, and its std::bad_alloc is left to the
// caller.
const float* AsFloats(const void* values, int dataType, std::size_t count, std::vector<float>& converted)
{
    if (dataType == kFloatType)
        return static_cast<const float*>(values);
    converted.resize(count);
    switch (dataType) {
    case 1: Widen(static_cast<const uint32_t*>(values), converted); break;
    case 4: Widen(static_cast<const int8_t*>(values), converted); break;
    default: Widen(static_cast<const uint8_t*>(values), converted); break;
    }
    return converted.data();
}

}  // namespace

WvProcLRIT::WvProcLRIT(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[LRIT]";
}

WvProcLRIT::~WvProcLRIT() { DestroyForDeletion(); }

int WvProcLRIT::Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* data,
                       CString imageFolder, CString lritFolder, CString colourFolder, int start[2], int edge[2])
{
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_pData = data;
    m_strImageFolder = imageFolder;
    m_strLRITFolder = lritFolder;
    m_strColourFolder = colourFolder;
    return 1;
}

int WvProcLRIT::GetImageFormat(CString name)
{
    const int code = WvFreeImageEx::GetImageFormat(name, nullptr, nullptr);
    // The table answers JPEG for words it does not know.
    name.MakeUpper();
    // A JPEG answer counts only if the word itself was JPG or JPEG in upper or lower case; other
    // codes pass through unchanged. The upper-casing touches the by-value copy, not the caller's
    // string.
    if (code == FIF_JPEG && name != "JPG" && name != "JPEG")
        return -1;
    return code;
}

int WvProcLRIT::GenerateL2()
{
    if (m_pData == nullptr) {
        SendErrorOpenDataSet("");
        return 0;
    }
    const CTime fileTime = m_pData->GetFileNameTime();
    SendProgress("[Process Time]=" + fileTime.Format("%Y-%m-%d %H:%M:%S"));

    // The record refuses image names that are no plain names: they become
    // part of file names in the image folder.
    WvDataParmLRIT parm(m_strParameterFile, 1);
    if (!parm.ReadParameters() || parm.GetLRITList() == nullptr) {
        SendErrorReadParm();
        return 0;
    }
    WvDataParmLRIT::LRITList& list = *parm.GetLRITList();
    const int count = static_cast<int>(list.GetCount());
    if (count == 0) {
        SendErrorCalcParm("Failed to Get LRIT Parameter List");
        return 0;
    }
    // Counts LRIT files written, not entries handled: MakeEntry raises it by reference after a
    // successful write and passes the current value to the writer.
    int lritFiles = 0;
    int failed = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const WvParmLRIT* entry = list.GetNext(pos);
        SendProgressEx("Generating LRIT %d/%d Image", lritFiles + 1, count);
        if (entry == nullptr) {
            SendErrorCalcParm("LRIT pointer is null");
            ++failed;
            continue;
        }
        if (!MakeEntry(parm, *entry, fileTime, lritFiles))
            ++failed;
    }
    return failed == 0 ? 1 : 0;
}

int WvProcLRIT::MakeEntry(WvDataParmLRIT& parm, const WvParmLRIT& entry, CTime fileTime, int& lritFiles)
{
    // The entry's delta is in hours. A file time of 22:30 with a delta of 9 becomes 07:30 on the
    // next day, and that shifted date goes into the image name. With sequential number 40 the
    // channel is then 40 + 7 = 47.
    const CTime shifted = fileTime + CTimeSpan(static_cast<int64_t>(entry.m_nUTCDelta) * 3600);
    const int channel = entry.m_nSequentialNumber + shifted.GetHour();
    const CString colourFile = m_strColourFolder + "/TALV_color.ini";
    // File types 4 to 7 are accepted; others fail before the product is read.
    if (entry.m_nFileType < 4 || entry.m_nFileType > 7) {
        CString text;
        text.Format("Not Available File ID = %d", entry.m_nFileType);
        SendErrorCalcParm(text);
        return 0;
    }
    CString imagePath = m_strImageFolder + "/" + shifted.Format("VEXA_%Y%m%d_%H%M") + "_LRIT_" + entry.m_strImageName;

    const int id = entry.m_nDataType;
    const float fill = m_pData->GetProductFillValueF(id);
    // Keep product in scope until SetBitmap is done: for float data, floats is the same pointer as
    // values.
    WvHeldProduct product(m_pData, id);
    const void* values = product.Read(m_nStart, m_nEdge);
    if (values == nullptr) {
        SendErrorLoadImage(imagePath, -1);
        return 0;
    }
    WvParmColorTable table("", 0, 1, 0.0f, 0.0f, -999.0f, 0, nullptr);
    if (!table.ReadColorTable(colourFile, m_pData->GetProductName(id))) {
        SendErrorLoadImage("Failed to Get Color List at : " + colourFile, -1);
        return 0;
    }
    const int dataType = m_pData->GetProductDataType(id);
    const std::size_t count = static_cast<std::size_t>(m_nEdge[0]) * static_cast<std::size_t>(m_nEdge[1]);
    // An automatic range is taken from this window's own values, before the conversion to float,
    // which is why the data type is passed along. Otherwise the limits read with the table stay in
    // force.
    if (table.IsAutoRange()) {
        float minimum = 0.0f, maximum = 0.0f;
        if (!WvDataSet::GetMinMax(dataType, values, count, fill, minimum, maximum, nullptr)) {
            CString text;
            text.Format("Failed to WvDataSet::GetMinMax() : datatype:%d, datalen:%dx%d", dataType, m_nEdge[0],
                        m_nEdge[1]);
            SendErrorLoadImage(text, -1);
            return 0;
        }
        table.SetMin(minimum);
        table.SetMax(maximum);
    }
    std::vector<float> converted;
    const float* floats;
    try {
        floats = AsFloats(values, dataType, count, converted);
    } catch (const std::bad_alloc&) {
        SendErrorLoadImage("Failed to WvProcLRIT::SetBitmap() memory alloc error.", -1);
        return 0;
    }
    // The image must be written before the LRIT writer runs, because the writer is given its path.
    // SetBitmap takes the path by non-const reference, and the writer gets it as it stands
    // afterwards.
    if (!SetBitmap(&parm, table, imagePath, floats, fill)) {
        WvProcLog("WvProcLRIT::SetBitmap() %s", WvUtil_GetLastError().GetString());
        SendErrorWriteImage("LRIT_IMAGE", -1);
        return 0;
    }
    // Past the limit an entry still gets its image and counts as a success, but no LRIT file is
    // made for it.
    if (lritFiles >= kMaxLRITFiles)
        return 1;
    WvLRITFileWriter writer(m_strLRITFolder, imagePath, shifted, lritFiles, channel);
    if (!writer.Write()) {
        WvProcLog("WvLRITFileWriter::Write() %s", WvUtil_GetLastError().GetString());
        SendErrorWriteImage(writer.GetPath(), -1);
        return 0;
    }
    ++lritFiles;
    return 1;
}

// Colours the window's values row by row into a 24-bit bitmap, then hands it over to be resized
// and saved. values must hold m_nEdge[0] * m_nEdge[1] floats.
int WvProcLRIT::SetBitmap(WvDataParmLRIT* parm, WvParmColorTable& table, CString& imagePath, const float* values,
                          float fill)
{
    const int w = m_nEdge[0], h = m_nEdge[1];
    // Rounds the width up to a multiple of 4: 1021 becomes 1024 / 4 * 4 = 1024, and 1024 stays
    // 1024. The extra columns on the right get the fill colour.
    const int paddedWidth = (w + 3) / 4 * 4;
    WvFreeImageBitmap bitmap(FreeImage_Allocate(paddedWidth, h, 24, 0, 0, 0));
    if (!bitmap) {
        SendErrorLoadImage("Failed to WvProcLRIT::SetBitmap() memory alloc error.", -1);
        return 0;
    }
    const DWORD fillColour = table.GetFillColor();
    const BYTE fillRed = GetRValue(fillColour), fillGreen = GetGValue(fillColour), fillBlue = GetBValue(fillColour);
    // The values cover the window only: output row i is window row i.
    for (int i = 0; i < h; ++i) {
        // FreeImage stores scan lines bottom up, so window row 0 goes to line h - 1 to appear at
        // the top.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), h - 1 - i);
        const float* row = values + static_cast<std::size_t>(i) * w;
        for (int j = 0; j < paddedWidth; ++j, line += 3) {
            const float v = j < w ? row[j] : fill;
            // Padding columns arrive here as fill. If fill itself is NaN the comparison is false,
            // and the isfinite test catches it.
            if (v == fill || !std::isfinite(v)) {
                line[FI_RGBA_RED] = fillRed;
                line[FI_RGBA_GREEN] = fillGreen;
                line[FI_RGBA_BLUE] = fillBlue;
                continue;
            }
            table.GetColorFromPos(v, &line[FI_RGBA_RED], &line[FI_RGBA_GREEN], &line[FI_RGBA_BLUE]);
        }
    }
    return WvDataSet::ResizeBitmapImage(bitmap.get(), imagePath, parm->GetResize(), parm->GetImageFormat(), 0,
                                        nullptr);
}
