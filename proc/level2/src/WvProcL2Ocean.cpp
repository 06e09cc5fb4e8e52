/*
 * Runs one ocean product step from a table: an OceanStep lists modes, and each OceanMode names its
 * inputs, its coefficient reader, its pixel kernel and its texts. GenerateL2_main takes one mode
 * through the whole path: read the parameter record, load mask, inputs and product buffer, run the
 * kernel over the pixels in chunks, report the centre pixel, save, then write the attributes. A
 * failing step up to the save ends the mode with 0. Create has to run first, because it sets the
 * data sets and the window that the mode uses.
 */
#include "WvProc/WvProcL2Ocean.h"

#include "WvProc/WvPixelLoop.h"

#include "WvParm/WvDataParm.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcL2Ocean, WvProcL2)

namespace wvproc {

bool RunOceanPixels(const OceanMode& mode, const float* coefficients, const OceanPixels& pixels, int64_t count)
{
    return ForEachPixelChunk(count, [&](int64_t begin, int64_t end) { mode.chunk(coefficients, pixels, begin, end); });
}

// Puts the values into the "%f" marks of the text from left to right and copies everything else.
// "[c1]=%f [c2]=%f" with {0.5, 2} gives "[c1]=0.500000 [c2]=2.000000"; with count 1 the second
// "%f" stays as text.
CString FillValues(const char* text, const float* values, int count)
{
    CString out;
    int next = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Looking at c[1] stays inside the string, since c[0] is not the terminator here; a '%' at
        // the very end is copied as it is.
        if (c[0] == '%' && c[1] == 'f' && next < count) {
            CString value;
            value.Format("%f", static_cast<double>(values[next++]));
            out += value;
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

}  // namespace wvproc

WvProcL2Ocean::WvProcL2Ocean(WvWorkStatOwner* owner, const tagWvParmWork* work, const OceanStep& step)
    : WvProcL2(owner, work), m_step(step)
{
    m_strProcessName = step.processName;
}

WvProcL2Ocean::~WvProcL2Ocean() { DestroyForDeletion(); }

int WvProcL2Ocean::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2p, WvDataSetL2* l2a,
                          const int start[2], const int edge[2])
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    m_pL2P = l2p;
    m_pL2A = l2a;
    SetWindow(start, edge);
    return 1;
}

int WvProcL2Ocean::GenerateL2()
{
    if (m_step.singleMode) {
        // SaveModeOutputs compares the mode with m_nSelectedMode, so row 0 has to be the selected
        // one to be saved. The second 0 suppresses the copy with the mode name as suffix.
        m_nSelectedMode = 0;
        return GenerateL2_main(0, 0);
    }
    return RunModeLoop(static_cast<int>(m_step.modes.size()));
}

int WvProcL2Ocean::GenerateL2_main(int mode, int withSuffix)
{
    if (mode < 0 || static_cast<size_t>(mode) >= m_step.modes.size())
        return 0;
    const OceanMode& row = m_step.modes[mode];
    const std::unique_ptr<WvDataParm> parm = ReadRecord();
    if (!parm)
        return 0;
    float k[kOceanCoefficients] = {};
    const int count = row.coefficients(*parm, k);

    ModeProducts products(*this);
    OceanPixels pixels;
    pixels.fill = m_pL2A->GetProductFillValueF(m_step.productId);
    if (!LoadModeInputs(products, row, pixels))
        return 0;
    if (!RunOceanPixels(row, k, pixels, static_cast<int64_t>(m_nXSize) * m_nYSize))
        return 0;

    // Reads pixels.band at the centre pixel, so it must stay ahead of the release of those inputs.
    SendCentreLines(row, k, count, pixels);
    if (m_step.releasesBeforeSave) {
        // Covers just the bands loaded through InputOf; the derived ones at the end of pixels.band
        // have no entry to look up.
        for (int i = 0; i < row.bandCount - row.derivedCount; ++i) {
            const Input input = InputOf(row, i);
            products.Release(input.set, input.id);
        }
    }
    if (!SaveModeOutputs(mode, withSuffix, *parm, pixels.product))
        return 0;
    // A row without an algorithm name writes no product attributes and no file attributes either,
    // whatever writesFileAttributes says.
    if (row.algorithm != nullptr) {
        CString countText;
        countText.Format("%d", count);
        m_pL2A->SetProductAttr(m_step.productId, row.algorithm, countText, FillValues(row.coefficientText, k, count),
                               m_step.unit);
        if (m_step.writesFileAttributes)
            m_pL2A->WriteFileAttr(2);
    }
    return 1;
}

std::unique_ptr<WvDataParm> WvProcL2Ocean::ReadRecord()
{
    std::unique_ptr<WvDataParm> record = m_step.newRecord(m_strParameterFile);
    if (!record->ReadParameters()) {
        SendErrorReadParm();
        return nullptr;
    }
    return record;
}

CString WvProcL2Ocean::ProductName() const
{
    return WvProductId::ReportName(SUBTYPE_L2A, m_step.productId);
}

// A Products mode takes file and id from its own list. The other modes add the zero-based band
// index to the first id of the group: bands {1, 2, 3} with Lw give L2A_LW + 1 to L2A_LW + 3, which
// the trace texts call Lw2 to Lw4.
WvProcL2Ocean::Input WvProcL2Ocean::InputOf(const OceanMode& mode, int i) const
{
    if (mode.input == OceanInput::Products) {
        const OceanProduct& product = mode.products[i];
        const bool l2p = product.file == OceanFile::L2P;
        return {l2p ? m_pL2P : m_pL2A, product.id,
                WvProductId::ReportText(l2p ? SUBTYPE_L2P : SUBTYPE_L2A, product.id)};
    }
    const bool rrs = mode.input == OceanInput::Rrs;
    const int id = (rrs ? WvProductId::L2P_RRS : WvProductId::L2A_LW) + mode.bands[i];
    return {rrs ? m_pL2P : m_pL2A, id, WvProductId::ReportText(rrs ? SUBTYPE_L2P : SUBTYPE_L2A, id)};
}

bool WvProcL2Ocean::LoadModeInputs(ModeProducts& products, const OceanMode& mode, OceanPixels& pixels)
{
    // Loaded bands come first and derived ones fill the tail. With bandCount 4 and derivedCount 1,
    // band[0] to band[2] are loaded and DeriveInputs receives band + 3.
    const int read = mode.bandCount - mode.derivedCount;
    if (mode.derivedCount > 0 && !DeriveInputs(products, mode, pixels.fill, pixels.band + read))
        return false;
    if ((pixels.mask = products.ReadMask(m_pL2A, WvProductId::L2A_MASK, WvProductId::ReportName(SUBTYPE_L2A, WvProductId::L2A_MASK))) == nullptr)
        return false;
    for (int i = 0; i < read; ++i) {
        const Input input = InputOf(mode, i);
        if ((pixels.band[i] = products.Read<float>(input.set, input.id, input.name)) == nullptr)
            return false;
    }
    const CString name = ProductName();
    pixels.product = mode.derivedCount > 0 ? products.Allocate<float>(m_pL2A, m_step.productId, name)
                                           : products.Create<float>(m_pL2A, m_step.productId, name);
    return pixels.product != nullptr;
}

void WvProcL2Ocean::SendCentreLines(const OceanMode& mode, const float* coefficients, int count,
                                    const OceanPixels& pixels)
{
    // The centre is a flat index: at width 500, index 1203 is row 2, column 203. A width of 0
    // reports 0, 0 instead of dividing by it.
    const int c = m_nCenterPixel;
    const int row = m_nXSize > 0 ? c / m_nXSize : 0;
    const int column = m_nXSize > 0 ? c % m_nXSize : 0;
    float values[kOceanCoefficients + kOceanBands];
    int n = 0;
    // Coefficients from traceFirst on, then the bands: the order in which mode.trace has its "%f"
    // marks.
    for (int i = mode.traceFirst; i < count; ++i)
        values[n++] = coefficients[i];
    for (int i = 0; i < mode.bandCount; ++i)
        values[n++] = pixels.band[i][c];
    SendProgressEx("[ROW]=%d [COL]=%d %s", row, column, FillValues(mode.trace, values, n).GetString());
    SendProgressEx("[ROW]=%d [COL]=%d >> [%s]=%f", row, column, m_step.tag, pixels.product[c]);
}

// Writes the selected mode without a suffix and, when extra is set, any mode under its own name,
// so a selected mode can be written twice. The hook AfterSelectedSave runs only once the plain
// save has succeeded.
int WvProcL2Ocean::SaveModeOutputs(int mode, int extra, const WvDataParm& parm, float* product)
{
    if (mode == m_nSelectedMode) {
        if (!SaveProduct(product, "", parm.GetImageFormat(), parm.GetJpgQuality(0, nullptr)))
            return 0;
        AfterSelectedSave(product);
    }
    if (extra && !SaveProduct(product, m_step.modes[mode].name, parm.GetImageFormat(), parm.GetJpgQuality(0, nullptr)))
        return 0;
    return 1;
}

int WvProcL2Ocean::SaveProduct(float* product, CString suffix, CString imageFormat, int jpegFlag)
{
    if (m_step.saveNeedsMask && m_pMaskBuffer == nullptr)
        return 0;
    return WriteAndExportProduct(m_pL2A, m_step.productId, ProductName(), product, suffix, imageFormat, jpegFlag);
}
