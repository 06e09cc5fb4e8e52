#include "WvProc/WvProcL2Daily.h"

#include "WvProc/WvDataTComp.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL2Daily, WvProcL2)

namespace {

constexpr int kHours = 8;
constexpr unsigned char kMaskStart = 255;  // no hour seen yet

// Row q is enabled by the work record's product-save flag q.
struct DailyRow {
    int l2aId;
    int l3Id;
    const char* name;
};
constexpr DailyRow kRows[] = {
    {WvProductId::L2A_NLW + 3, WvProductId::L3_NLW_4, "nLw555"},
    {WvProductId::L2A_CHL, WvProductId::L3_CHL, "CHL"},
    {WvProductId::L2A_CDOM, WvProductId::L3_CDOM, "CDOM"},
    {WvProductId::L2A_TSS, WvProductId::L3_TSS, "TSS"},
    {WvProductId::L2A_KD, WvProductId::L3_KD, "Kd490"},
    {WvProductId::L2A_RI, WvProductId::L3_RI, "RI"},
    {WvProductId::L2A_VIS, WvProductId::L3_VIS, "VIS"},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

bool SameWindow(const WvDataSet& a, const WvDataSet& b)
{
    return a.GetStartX() == b.GetStartX() && a.GetStartY() == b.GetStartY() && a.GetXDim() == b.GetXDim() &&
           a.GetYDim() == b.GetYDim();
}

}  // namespace

WvProcL2Daily::WvProcL2Daily(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 DC]";
}

WvProcL2Daily::~WvProcL2Daily() { DestroyForDeletion(); }

int WvProcL2Daily::Create(int bands, int width, int height, CString parameterFile, HourlyList* hourly,
                          WvDataSetL2* level3, WvDataSetL2* l3p, const int start[2], const int edge[2])
{
    if (hourly == nullptr || hourly->GetCount() != kHours || level3 == nullptr || l3p == nullptr ||
        start == nullptr || edge == nullptr || edge[0] != width || edge[1] != height || width <= 0 || height <= 0)
        return 0;
    CreateWithWindow(bands, width, height, parameterFile, start, edge);
    m_pHourly = hourly;
    m_pL3 = level3;
    m_pL3P = l3p;
    return 1;
}

int WvProcL2Daily::GenerateL2()
{
    const size_t n = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    std::vector<int> counts;
    std::vector<unsigned char> mask;
    try {
        counts.resize(n);
        mask.assign(n, kMaskStart);
    } catch (const std::bad_alloc&) {
        SendErrorLoadImage("Failed to memory assignment.", -1);
        return 0;
    }
    std::vector<Hour> hours = CheckedHours();
    try {
        for (Hour& hour : hours)
            if (hour.set != nullptr)
                hour.mask.resize(n);
    } catch (const std::bad_alloc&) {
        SendErrorLoadImage("Failed to memory assignment.", -1);
        return 0;
    }
    int failed = 0;
    for (int q = 0; q < kRowCount; ++q) {
        if (!IsProductSaving(q))
            continue;
        const Outcome outcome = CompositeProduct(q, hours, counts.data(), mask.data());
        if (outcome == Outcome::Stopped)
            return 0;
        failed += outcome == Outcome::Failed;
    }
    if (!WriteMask(m_pL3, m_pL3P, m_nStart, m_nEdge, mask.data()))
        ++failed;
    return failed == 0 ? 1 : 0;
}

std::vector<WvProcL2Daily::Hour> WvProcL2Daily::CheckedHours()
{
    std::vector<Hour> hours;
    int position = 0;
    for (POSITION pos = m_pHourly->GetHeadPosition(); pos != nullptr;) {
        WvDataSetL2* set = m_pHourly->GetNext(pos);
        ++position;
        if (set == nullptr || !SameWindow(*set, *m_pL3)) {
            CString text;
            if (set == nullptr)
                text.Format("Hourly L2A DataSet %d/%d is missing", position, kHours);
            else
                text.Format(
                    "Hourly L2A DataSet %d/%d covers %dx%d at (%d, %d), not the L3 window %dx%d at (%d, %d) -> %s",
                    position, kHours, set->GetXDim(), set->GetYDim(), set->GetStartX(), set->GetStartY(),
                    m_pL3->GetXDim(), m_pL3->GetYDim(), m_pL3->GetStartX(), m_pL3->GetStartY(),
                    set->GetFileName().GetString());
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, text);
            set = nullptr;
        }
        hours.push_back(Hour{set, {}, 0, false});
    }
    return hours;
}

const unsigned char* WvProcL2Daily::HourMask(Hour& hour)
{
    if (hour.maskRead == 0) {
        hour.maskRead = hour.set->ReadFileMask(m_nStart, m_nEdge, hour.mask.data()) != nullptr ? 1 : -1;
        if (hour.maskRead < 0)
            SendErrorLoadImage("L2A_MASK", -1);
    }
    return hour.maskRead > 0 ? hour.mask.data() : nullptr;
}

WvProcL2Daily::Outcome WvProcL2Daily::CompositeProduct(int q, std::vector<Hour>& hours, int* counts,
                                                       unsigned char* mask)
{
    const DailyRow& row = kRows[q];
    const float fill = m_pL3->GetProductFillValueF(row.l3Id);
    float* out = m_pL3->GetProductDataType(row.l3Id) == PRODUCT_FLOAT32
                     ? static_cast<float*>(m_pL3->CreateProduct(row.l3Id, m_nStart, m_nEdge))
                     : nullptr;
    if (out == nullptr) {
        SendErrorMessage(RESULT_IMAGE_LOAD_ERROR,
                         CString("Failed to Load L2 Daily Composite Image in L3 -> ") + row.name);
        return Outcome::Failed;
    }
    WvDataTComp accumulator;
    const int mode = m_nSelectedMode;
    const int count = static_cast<int>(hours.size());
    int merged = 0;
    for (int h = 0; h < count; ++h) {
        if (IsForceStop()) {
            m_pL3->RemoveProduct(row.l3Id);
            return Outcome::Stopped;
        }
        SendProgressEx("Caculating [Product]=<%s>(%d/%d), [Hour No]=%d/%d", row.name, q + 1, kRowCount, h + 1, count);
        Hour& hour = hours[static_cast<size_t>(h)];
        WvDataSetL2* set = hour.set;
        if (set == nullptr)
            continue;  // refused before the first product
        const float* image = set->GetProductDataType(row.l2aId) == PRODUCT_FLOAT32
                                 ? static_cast<const float*>(set->ReadProduct(row.l2aId, m_nStart, m_nEdge, nullptr))
                                 : nullptr;
        if (image == nullptr) {
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Failed to Load Image in L2A DataSet");
            continue;
        }
        const unsigned char* hourly = HourMask(hour);
        if (hourly == nullptr) {
            set->RemoveProduct(row.l2aId);
            continue;
        }
        accumulator.CompositeTime(m_nXSize, m_nYSize, mode, merged == 0 ? 0 : 2, fill, image, out, counts, hourly);
        if (!hour.maskMerged)
            CompositeMask(m_nXSize, m_nYSize, mask, hourly, kMaskStart);
        hour.maskMerged = true;
        ++merged;
        set->RemoveProduct(row.l2aId);
    }
    // Initialised even when no hour was merged, finalised after the last hour.
    if (merged == 0)
        accumulator.CompositeTime(m_nXSize, m_nYSize, mode, 0, fill, nullptr, out, counts, nullptr);
    accumulator.CompositeTime(m_nXSize, m_nYSize, mode, 1, fill, nullptr, out, counts, nullptr);

    const int c = m_nCenterPixel;
    SendProgressEx("[ROW]=%d [COL]=%d [Count]=%d >> [Out]=%f", c / m_nXSize, c % m_nXSize, counts[c],
                   static_cast<double>(out[c]));
    const int written = m_pL3->WriteProduct(row.l3Id, m_nStart, m_nEdge, out);
    m_pL3->RemoveProduct(row.l3Id);
    if (!written) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, CString("Failed to Write L2 Daily Composite Image -> ") + row.name);
        return Outcome::Failed;
    }
    return Outcome::Written;
}

int WvProcL2Daily::CompositeMask(int width, int height, unsigned char* daily, const unsigned char* hourly,
                                 unsigned char initial)
{
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t p = 0; p < n; ++p) {
        const unsigned char d = daily[p], h = hourly[p];
        if (d == 0 || h == 0)
            daily[p] = 0;
        else if (d == initial)
            daily[p] = h;
        else
            daily[p] = static_cast<unsigned char>(d | h);
    }
    return 1;
}

int WvProcL2Daily::WriteMask(WvDataSetL2* level3, WvDataSetL2* l3p, int start[2], int edge[2], unsigned char* mask)
{
    if (!level3->WriteProduct(WvProductId::L3_MASK, start, edge, mask)) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Failed to Write L3 Mask Image.");
        return 0;
    }
    if (!l3p->WriteProduct(WvProductId::L3P_MASK, start, edge, mask)) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Failed to Write L3P Mask Image.");
        return 0;
    }
    return 1;
}
