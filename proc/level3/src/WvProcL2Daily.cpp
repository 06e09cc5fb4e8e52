/*
 * Merges the eight hourly L2A sets of one day into daily L3 products and one daily mask. Create
 * stores the inputs and the window; GenerateL2 then screens the hours, allocates window-sized
 * buffers, lists the reads and hands them to CompositeAll. There each product is accumulated hour
 * by hour while a worker thread loads the next image, and the finished product goes to another
 * worker for writing. An hour keeps its mask from product to product, so the mask is read and
 * merged once. The daily mask goes to the L3 and L3P sets after the last product.
 */
#include "WvProc/WvProcL2Daily.h"

#include "WvProc/WvDataTComp.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductFileNames.h"
#include "WvDataSet/WvProductIds.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL2Daily, WvProcL2)

namespace {

// Create demands exactly this many list entries; an entry may still be null, and CheckedHours then
// reports it as missing.
constexpr int kHours = 8;
constexpr unsigned char kMaskStart = 255;  // no hour seen yet
constexpr int64_t kFillChunk = int64_t{1} << 16;

// Row q is enabled by the work record's product-save flag q.
struct DailyRow {
    int l2aId;
    int l3Id;
    const char* name;
};
// The position in this table is the flag number, so a row put in the middle would shift the flags
// of the rows after it.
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

// An hour's own scan-centre time lies this close to the time of its name;
// the hours of a day are an hour apart.
constexpr int64_t kNameTimeSeconds = 30 * 60;

bool SameWindow(const WvDataSet& a, const WvDataSet& b)
{
    return a.GetStartX() == b.GetStartX() && a.GetStartY() == b.GetStartY() && a.GetXDim() == b.GetXDim() &&
           a.GetYDim() == b.GetYDim();
}

// Why the hourly set is not an hour of the L3 file's day; empty when it is.
CString RefusalOf(const WvDataSet& set, const WvDataSet& level3)
{
    CString text;
    if (!SameWindow(set, level3)) {
        text.Format("covers %dx%d at (%d, %d), not the L3 window %dx%d at (%d, %d)", set.GetXDim(), set.GetYDim(),
                    set.GetStartX(), set.GetStartY(), level3.GetXDim(), level3.GetYDim(), level3.GetStartX(),
                    level3.GetStartY());
        return text;
    }
    // An hour that holds no scan time (as files made by CreateDataSet) is
    // judged by its name alone.
    const CTime named = set.GetFileNameTime(), scanned = set.GetScanCenterTime();
    // The difference is signed and the limit of 1800 seconds itself passes: named 02:15 and
    // scanned 02:45 is accepted, while 02:46 gives 1860 and 01:44 gives -1860, and both are
    // refused.
    const int64_t apart = (scanned - named).GetTotalSeconds();
    if (scanned.GetTime() != 0 && (apart > kNameTimeSeconds || apart < -kNameTimeSeconds)) {
        text.Format("is named for %s but was scanned at %s", named.Format("%Y-%m-%d %H:%M").GetString(),
                    scanned.Format("%Y-%m-%d %H:%M").GetString());
        return text;
    }
    // Days as the names write them, whatever the zone of the run.
    const CString day = WvProductFileNames::GetNameDay(set), l3Day = WvProductFileNames::GetNameDay(level3);
    if (day != l3Day)
        text.Format("is of %s, not of the L3 day %s", day.GetString(), l3Day.GetString());
    return text;
}

}  // namespace

WvProcL2Daily::WvProcL2Daily(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 DC]";
}

WvProcL2Daily::~WvProcL2Daily() { DestroyForDeletion(); }

// Returns 0 and stores nothing on a bad argument. The edge must equal width and height because the
// buffers are sized from the one and the reads and writes use the other. The list and both sets
// are kept as pointers, so they must live until GenerateL2 has returned.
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

// Returns 1 only when no product failed, the mask reached both sets and no hour was refused. An
// hour skipped later for a read error does not change the result; it is recorded by Skip. After a
// refusal or a failed product the remaining products and the mask are still written.
int WvProcL2Daily::GenerateL2()
{
    // Widened before multiplying, since the product of two ints could overflow for a large window.
    const size_t n = static_cast<size_t>(m_nXSize) * static_cast<size_t>(m_nYSize);
    // Not initialised: every buffer is filled or read whole before use.
    const platform::BigBuffer<int> counts = platform::MakeBigBuffer<int>(n);
    const platform::BigBuffer<unsigned char> mask = platform::MakeBigBuffer<unsigned char>(n);
    const platform::BigBuffer<float> images[2] = {platform::MakeBigBuffer<float>(n), platform::MakeBigBuffer<float>(n)};
    const platform::BigBuffer<float> outs[2] = {platform::MakeBigBuffer<float>(n), platform::MakeBigBuffer<float>(n)};
    std::vector<Hour> hours = CheckedHours();
    bool allocated = counts && mask && images[0] && images[1] && outs[0] && outs[1];
    for (Hour& hour : hours)
        if (allocated && hour.set != nullptr) {
            // Each accepted hour needs a mask buffer of its own, because the mask is read with the
            // hour's first loaded product and used again for the later ones.
            hour.mask = platform::MakeBigBuffer<unsigned char>(n);
            allocated = hour.mask != nullptr;
        }
    if (!allocated) {
        SendErrorLoadImage("Failed to memory assignment.", -1);
        return 0;
    }
    platform::ForEachChunk(static_cast<int64_t>(n), kFillChunk, [&mask](int64_t begin, int64_t end) {
        std::fill(mask.get() + begin, mask.get() + end, kMaskStart);
    });

    // The L3 set is asked here only: later it belongs to the write under way.
    Composite composite{hours, counts.get(), mask.get(), {images[0].get(), images[1].get()}, {}, {}};
    for (int q = 0; q < kRowCount; ++q) {
        if (!IsProductSaving(q))
            continue;
        const int id = kRows[q].l3Id;
        // The type must be float and the window must lie inside the L3 grid: start 100 with edge
        // 200 fits a dimension of 300 but not 299. A product that does not fit still gets a row,
        // with a null output, so that CompositeAll can report it and count it as failed.
        const bool fits = m_pL3->IsOK() && m_pL3->GetProductDataType(id) == PRODUCT_FLOAT32 && m_nStart[0] >= 0 &&
                          m_nStart[1] >= 0 && m_nStart[0] + m_nEdge[0] <= m_pL3->GetXDim() &&
                          m_nStart[1] + m_nEdge[1] <= m_pL3->GetYDim();
        composite.rows.push_back({q, fits ? outs[composite.rows.size() % 2].get() : nullptr,
                                  m_pL3->GetProductFillValueF(id)});
    }
    // Reads are listed product by product and, within a product, hour by hour. CompositeAll takes
    // them in this order and must pass over the same rows and hours, or an image would be merged
    // into the wrong product. With two products and one hour of eight refused there are 14 reads,
    // and read 7 is the second product's first.
    for (const ProductRow& row : composite.rows)
        if (row.out != nullptr)
            for (size_t h = 0; h < hours.size(); ++h)
                if (hours[h].set != nullptr)
                    composite.reads.push_back({row.q, static_cast<int>(h)});
    // A negative result means the run was stopped, and then no mask is written.
    const int failed = CompositeAll(composite);
    if (failed < 0)
        return 0;
    // CompositeAll has waited for its last write by now, so the L3 set is free for this thread
    // again.
    const bool maskWritten = WriteMask(m_pL3, m_pL3P, m_nStart, m_nEdge, mask.get()) != 0;
    // A day made without a refused hour is not the day asked for.
    const bool refused = std::any_of(hours.begin(), hours.end(), [](const Hour& hour) { return hour.set == nullptr; });
    return failed == 0 && maskWritten && !refused ? 1 : 0;
}

// Returns one entry for each list entry, in list order. A refused hour keeps its place with a null
// set, which the later loops test for, so the hour numbers in the progress messages still match
// the list.
std::vector<WvProcL2Daily::Hour> WvProcL2Daily::CheckedHours()
{
    std::vector<Hour> hours;
    int position = 0;
    for (POSITION pos = m_pHourly->GetHeadPosition(); pos != nullptr;) {
        WvDataSetL2* set = m_pHourly->GetNext(pos);
        ++position;
        // A null set gets its refusal here, which also keeps it out of the comparison with earlier
        // hours below.
        CString refusal = set == nullptr ? CString("is missing") : RefusalOf(*set, *m_pL3);
        // The same hour given twice in place of another is refused the second time.
        for (const Hour& earlier : hours)
            if (refusal.IsEmpty() && earlier.set != nullptr)
                if (const CString same = WvProductFileNames::SameHour(*earlier.set, *set); !same.IsEmpty())
                    refusal = "is an hour given twice: " + same;
        if (!refusal.IsEmpty()) {
            CString text;
            text.Format("Hourly L2A DataSet %d/%d %s", position, kHours, refusal.GetString());
            if (set != nullptr)
                text += " -> " + set->GetFileName();
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, text);
            set = nullptr;
        }
        hours.push_back(Hour{set, {}, 0, false, set ? WvProductFileNames::GetNameHour(*set) : CString()});
    }
    return hours;
}

// Runs on a worker thread, so it sends no messages itself but returns the reason for CompositeAll
// to report. The error text is taken at once, before another read of the same set can replace it.
WvProcL2Daily::Fetched WvProcL2Daily::Fetch(Hour& hour, int l2aId, float* image) const
{
    // Copies: the data set's calls take the window as writable arrays.
    int start[2] = {m_nStart[0], m_nStart[1]}, edge[2] = {m_nEdge[0], m_nEdge[1]};
    Fetched fetched;
    // The type is checked before reading because the image buffer holds one float per pixel of the
    // window.
    if (hour.set->GetImageIndex(l2aId) < 0)
        fetched.reason = "the file holds no such product";
    else if (hour.set->GetProductDataType(l2aId) != PRODUCT_FLOAT32)
        fetched.reason = "the product is not float";
    else if (hour.set->ReadProduct(l2aId, start, edge, image) == nullptr)
        fetched.reason = hour.set->GetLastError();
    else
        fetched.image = true;
    // maskRead is 0 before the first attempt, 1 after a good read and -1 after a failed one, so
    // the mask is tried once and only after an image of that hour has loaded.
    if (fetched.image && hour.maskRead == 0) {
        hour.maskRead = hour.set->ReadFileMask(start, edge, hour.mask.get()) != nullptr ? 1 : -1;
        // Set only by the fetch that tried the mask. Later fetches of the hour leave it false, so
        // the failure is reported once.
        fetched.maskFailed = hour.maskRead < 0;
        if (fetched.maskFailed)
            fetched.reason = hour.set->GetLastError();
    }
    return fetched;
}

// Returns the number of failed products, or -1 when the run was stopped.
int WvProcL2Daily::CompositeAll(Composite& c)
{
    // The read of the next hour's product and the write of the last
    // product run while this hour is merged; the L3 set is only touched by
    // the write, the hourly sets only by the reads.
    std::future<Fetched> reading;
    std::future<int> writing;
    const char* writingName = nullptr;
    int failed = 0;
    // Waits for the write under way, if there is one, and reports its failure. Taking the result
    // leaves the future invalid, so a second call does nothing.
    auto finishWrite = [&] {
        if (!writing.valid())
            return;
        // No other write of the L3 set is under way: its last error is this one's.
        if (!writing.get()) {
            SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, CString("Failed to Write L2 Daily Composite Image -> ") +
                                                           writingName + ": " + m_pL3->GetLastError());
            ++failed;
        }
    };
    // Read k fills image buffer k % 2. While read 3 is merged from buffer 1, read 4 loads into
    // buffer 0, so the loader never touches the image in use.
    auto startRead = [&](size_t k) {
        if (k >= c.reads.size())
            return;
        Hour& hour = c.hours[static_cast<size_t>(c.reads[k].hour)];
        const int l2aId = kRows[c.reads[k].q].l2aId;
        float* image = c.images[k % 2];
        reading = std::async(std::launch::async, [this, &hour, l2aId, image] { return Fetch(hour, l2aId, image); });
    };
    // Both workers use buffers that GenerateL2 owns, so they must end before it returns. A write
    // already started is completed and its failure still reported.
    auto stop = [&] {
        if (reading.valid())
            reading.wait();
        finishWrite();
        return -1;
    };

    startRead(0);
    size_t next = 0;  // the read under way
    const int count = static_cast<int>(c.hours.size());
    for (const ProductRow& row : c.rows) {
        const DailyRow& named = kRows[row.q];
        // No reads were listed for such a row, so passing over it keeps the reads in step with the
        // loop.
        if (row.out == nullptr) {
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR,
                             CString("Failed to Load L2 Daily Composite Image in L3 -> ") + named.name);
            ++failed;
            continue;
        }
        // A fresh accumulator for each product, while the counts buffer is shared by them and has
        // to be started anew by step 0.
        WvDataTComp accumulator;
        const int mode = m_nSelectedMode;
        int merged = 0;
        for (int h = 0; h < count; ++h) {
            if (IsForceStop())
                return stop();
            SendProgressEx("Caculating [Product]=<%s>(%d/%d), [Hour No]=%d/%d", named.name, row.q + 1, kRowCount,
                           h + 1, count);
            Hour& hour = c.hours[static_cast<size_t>(h)];
            if (hour.set == nullptr)
                continue;  // refused before the first product
            // Nothing of the hour's mask or its state may be looked at before this returns,
            // because the worker may still be filling them.
            const Fetched fetched = reading.get();
            // The pointer is chosen before next is advanced; afterwards the same expression would
            // name the buffer being loaded.
            const float* image = c.images[next % 2];
            startRead(++next);
            // A skipped hour is named with its reason, here and in the run's last line.
            if (!fetched.image) {
                const CString skipped = Skip(hour, CString(" for ") + named.name, fetched.reason);
                SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Failed to Load Image in L2A DataSet -> " + skipped);
                continue;
            }
            if (fetched.maskFailed)
                SendErrorLoadImage("L2A_MASK -> " + Skip(hour, "", "its mask cannot be read: " + fetched.reason), -1);
            // An hour without a readable mask is left out of this product and of the later ones,
            // even though their images may load.
            if (hour.maskRead < 0)
                continue;
            // The step argument is 0 for the first merged hour, 2 for the following ones and 1 to
            // finish. It depends on merged and not on h, since the first hours may have been
            // skipped: with hours 1 and 2 skipped the steps are 0, 2, 2, 2, 2, 2 and then 1.
            accumulator.CompositeTime(m_nXSize, m_nYSize, mode, merged == 0 ? 0 : 2, row.fill, image, row.out,
                                      c.counts, hour.mask.get());
            // Merged with the first product the hour contributes to. An hour that contributes to
            // none leaves the daily mask as it was.
            if (!hour.maskMerged)
                CompositeMask(m_nXSize, m_nYSize, c.mask, hour.mask.get(), kMaskStart);
            hour.maskMerged = true;
            ++merged;
        }
        // Initialised even when no hour was merged, finalised after the last hour.
        if (merged == 0)
            accumulator.CompositeTime(m_nXSize, m_nYSize, mode, 0, row.fill, nullptr, row.out, c.counts, nullptr);
        accumulator.CompositeTime(m_nXSize, m_nYSize, mode, 1, row.fill, nullptr, row.out, c.counts, nullptr);

        const int centre = m_nCenterPixel;
        SendProgressEx("[ROW]=%d [COL]=%d [Count]=%d >> [Out]=%f", centre / m_nXSize, centre % m_nXSize,
                       c.counts[centre], static_cast<double>(row.out[centre]));
        // The previous write must end first, both because the L3 set takes one write at a time and
        // because writingName still names that product for its error message.
        finishWrite();
        writingName = named.name;
        // The id and the output pointer are captured by value, as the loop moves on while the
        // write runs.
        writing = std::async(std::launch::async, [this, id = named.l3Id, out = row.out] {
            int start[2] = {m_nStart[0], m_nStart[1]}, edge[2] = {m_nEdge[0], m_nEdge[1]};
            return m_pL3->WriteProduct(id, start, edge, out);
        });
    }
    finishWrite();
    return failed;
}

// Builds the text for a skipped hour and also keeps it in m_skipped. The file name is added only
// when the reason does not already contain it, and an empty reason becomes "unknown".
CString WvProcL2Daily::Skip(const Hour& hour, const CString& what, const CString& reason)
{
    const CString file = hour.set->GetFileName();
    CString text = "hour " + hour.name + " skipped" + what + ": " + (reason.IsEmpty() ? CString("unknown") : reason);
    if (text.Find(file) < 0)
        text += " (" + file + ")";
    m_skipped.push_back(text);
    return text;
}

// Folds one hour's mask into the daily mask in place. The daily mask must hold the initial value
// everywhere before the first hour.
int WvProcL2Daily::CompositeMask(int width, int height, unsigned char* daily, const unsigned char* hourly,
                                 unsigned char initial)
{
    const int64_t n = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    platform::ForEachChunk(n, kFillChunk, [=](int64_t begin, int64_t end) {
        for (int64_t p = begin; p < end; ++p) {
            const unsigned char d = daily[p], h = hourly[p];
            // Zero wins over everything and stays; otherwise the first hour replaces the start
            // value and later hours add their bits. From 255, hours of 4 and 8 give 4 and then 12,
            // and a later 0 gives 0. Without the start value's own case, 255 | 4 would stay 255.
            if (d == 0 || h == 0)
                daily[p] = 0;
            else if (d == initial)
                daily[p] = h;
            else
                daily[p] = static_cast<unsigned char>(d | h);
        }
    });
    return 1;
}

// Writes the same mask to both sets, L3 first. If that fails the L3P set is not attempted; if the
// second fails the L3 mask has already been written.
int WvProcL2Daily::WriteMask(WvDataSetL2* level3, WvDataSetL2* l3p, int start[2], int edge[2], unsigned char* mask)
{
    if (!level3->WriteProduct(WvProductId::L3_MASK, start, edge, mask)) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Failed to Write L3 Mask Image: " + level3->GetLastError());
        return 0;
    }
    if (!l3p->WriteProduct(WvProductId::L3P_MASK, start, edge, mask)) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Failed to Write L3P Mask Image: " + l3p->GetLastError());
        return 0;
    }
    return 1;
}
