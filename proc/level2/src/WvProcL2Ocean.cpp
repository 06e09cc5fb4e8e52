#include "WvProc/WvProcL2Ocean.h"

#include "WvParm/WvDataParm.h"
#include "WvDataSet/WvDataSetL2.h"

IMPLEMENT_DYNAMIC(WvProcL2Ocean, WvProcL2)

namespace {
constexpr int kMask = 26;  // the level-2A mask
}  // namespace

WvProcL2Ocean::WvProcL2Ocean(WvWorkStatOwner* owner, const tagWvParmWork* work, const char* processName,
                             int productId, const char* productName, const char* tag)
    : WvProcL2(owner, work), m_nProductId(productId), m_strProductName(productName), m_strTag(tag)
{
    m_strProcessName = processName;
}

int WvProcL2Ocean::Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2p, WvDataSetL2* l2a,
                          const int start[2], const int edge[2])
{
    WvProcL2::Create(bands, xdim, ydim, parameterFile);
    m_pL2P = l2p;
    m_pL2A = l2a;
    SetWindow(start, edge);
    return 1;
}

int WvProcL2Ocean::SaveProduct(float* product, CString suffix, CString imageFormat, int jpegFlag)
{
    if (m_bSaveNeedsMask && m_pMaskBuffer == nullptr)
        return 0;
    return WriteAndExportProduct(m_pL2A, m_nProductId, m_strProductName, product, suffix, imageFormat, jpegFlag);
}

void WvProcL2Ocean::SendResultLine(const float* product)
{
    SendProgressEx("[ROW]=%d [COL]=%d >> [%s]=%f", CenterRow(), CenterColumn(), m_strTag.GetString(),
                   product[m_nCenterPixel]);
}

int WvProcL2Ocean::SaveModeOutputs(int mode, int extra, const CString& modeName, const WvDataParm& parm,
                                   float* product)
{
    if (mode == m_nSelectedMode) {
        if (!SaveProduct(product, "", parm.GetImageFormat(), parm.GetJpgQuality(0, nullptr)))
            return 0;
        AfterSelectedSave(product);
    }
    if (extra && !SaveProduct(product, modeName, parm.GetImageFormat(), parm.GetJpgQuality(0, nullptr)))
        return 0;
    return 1;
}

bool WvProcL2Ocean::LoadModeInputs(ModeProducts& products, Input input, std::initializer_list<int> bands,
                                   ModeInputs& in)
{
    if ((in.mask = products.ReadMask(m_pL2A, kMask, "L2A_MASK")) == nullptr)
        return false;
    WvDataSetL2* set = input == Input::Rrs ? m_pL2P : m_pL2A;
    const char* prefix = input == Input::Rrs ? "L2P_RRS_" : "L2A_LW_";
    int k = 0;
    for (int band : bands) {
        CString name;
        name.Format("%s%d", prefix, band + 1);
        if ((in.band[k++] = products.Read<float>(set, band, name)) == nullptr)
            return false;
    }
    return (in.product = products.Create<float>(m_pL2A, m_nProductId, m_strProductName)) != nullptr;
}

CString WvProcL2Ocean::NumberedText(char letter, const float* values, int count, int first)
{
    CString text;
    for (int i = 0; i < count; ++i) {
        CString item;
        item.Format("%s[%c%d]=%f", i > 0 ? "\t" : "", letter, first + i, values[i]);
        text += item;
    }
    return text;
}
