#include "WvDC/WvDCColorMap.h"

#include "WvDC/WvMemDC.h"

#include "Rows.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The rows mapped so far, marked by whichever core mapped them, and how
// many of the first rows are all mapped.
class LeadingRows {
public:
    explicit LeadingRows(int rows) : m_mapped(static_cast<std::size_t>(rows)) {}

    void Done(int first, int last)
    {
        for (int r = first; r < last; ++r)
            m_mapped[static_cast<std::size_t>(r)].store(1, std::memory_order_release);
    }

    // Tells `mapped` the count of leading rows when it has grown; called on
    // one thread only.
    void Report(const WvDCColorMap::Mapped& mapped)
    {
        const int before = m_leading;
        while (m_leading < static_cast<int>(m_mapped.size()) &&
               m_mapped[static_cast<std::size_t>(m_leading)].load(std::memory_order_acquire))
            ++m_leading;
        if (m_leading > before)
            mapped(m_leading);
    }

private:
    std::vector<std::atomic<uint8_t>> m_mapped;
    int m_leading = 0;
};

float Log10Or0(float v)
{
    const double l = std::log10(static_cast<double>(v));
    return std::isfinite(l) ? static_cast<float>(l) : 0.0f;
}

}  // namespace

WvDCColorMap::WvDCColorMap(WvParmColorTable& table, float min, float max, bool composite)
    : m_log(table.IsLogScale() != 0), m_composite(composite), m_fill(table.GetFillValue())
{
    if (m_log) {
        min = Log10Or0(min);
        max = Log10Or0(max);
    }
    // Settles the table's range the way a per-pixel lookup would.
    table.GetColorFromPos(m_fill, min, max);
    m_min = table.m_fMin;
    m_max = table.m_fMax;
    m_dmin = m_min;
    m_step = 255.0 / (static_cast<double>(m_max) - m_dmin);
    m_fillColour = table.GetFillColor();
    std::memcpy(m_palette, table.m_dwColor, sizeof m_palette);
}

// For each range of bit patterns p << 16 .. p << 16 | 0xFFFF: the colour
// below and from the cut (the low 16 bits where it steps), or kCompute.
// In a range of one sign that holds no zero, infinity or NaN next to
// finite values, the position is monotone in the pattern (log10 never
// turns two neighbouring floats round; NaN and infinities all read 0), so
// the entry is too: two equal
// ends mean one colour, and a step is found by halving and checked to be
// the only one. Ranges holding the fill value, or whose positions span
// it, are computed value by value, as is a range with more steps.
void WvDCColorMap::ColourSteps(std::vector<Step>& steps, std::vector<uint16_t>& cuts) const
{
    constexpr int64_t kRanges = 65536;
    steps.resize(kRanges);
    cuts.resize(kRanges);
    const uint32_t fillRange = std::bit_cast<uint32_t>(m_fill) >> 16;
    auto entryAt = [this](uint32_t bits) { return Entry(Position(std::bit_cast<float>(bits))); };
    platform::ForEachChunk(kRanges, 1024, [&](int64_t begin, int64_t end) {
        for (int64_t range = begin; range < end; ++range) {
            const uint32_t first = static_cast<uint32_t>(range) << 16, last = first | 0xFFFF;
            Step& step = steps[static_cast<std::size_t>(range)];
            step = {kCompute, kCompute};
            cuts[static_cast<std::size_t>(range)] = 0;
            const float p0 = Position(std::bit_cast<float>(first)), p1 = Position(std::bit_cast<float>(last));
            if ((first & 0x7FFFFFFF) == 0 || static_cast<uint32_t>(range) == fillRange ||
                (std::min(p0, p1) <= m_fill && m_fill <= std::max(p0, p1)))
                continue;
            const int low = Entry(p0), high = Entry(p1);
            if (low == high) {
                step = {m_palette[low] & 0xFFFFFF, m_palette[low] & 0xFFFFFF};
                continue;
            }
            // The first pattern of the last colour.
            uint32_t before = first, from = last;
            while (from - before > 1) {
                const uint32_t mid = before + (from - before) / 2;
                (entryAt(mid) == high ? from : before) = mid;
            }
            if (entryAt(from - 1) != low)
                continue;
            step = {m_palette[low] & 0xFFFFFF, m_palette[high] & 0xFFFFFF};
            cuts[static_cast<std::size_t>(range)] = static_cast<uint16_t>(from & 0xFFFF);
        }
    });
}

int WvDCColorMap::MapInto(WvMemDC& surface, const float* band, int cx, int sx, int sy, int w, int h,
                          const Stop& stop, const Mapped& mapped) const
{
    if (band == nullptr || w <= 0 || h <= 0)
        return 0;
    // Picture row r is surface row r; what lies past the picture stays,
    // but for the padding past the rectangle, which goes 0 as in a blank.
    const int columns = std::min(w, surface.GetSurfaceImage().width());
    const int rows = std::min(h, surface.GetSurfaceImage().height());
    const std::size_t used = static_cast<std::size_t>(std::max(columns, surface.GetRect().Width())) * 3;
    if (!m_composite && m_steps.empty() && static_cast<int64_t>(columns) * rows >= kStepPixels)
        ColourSteps(m_steps, m_cuts);
    const std::vector<Step>& steps = m_steps;
    const std::vector<uint16_t>& cuts = m_cuts;
    std::atomic<bool> stopped{false};
    LeadingRows leading(mapped ? rows : 0);
    const std::thread::id caller = std::this_thread::get_id();
    const int done = surface.EditSurfaceRows([&](int first, int last, uint8_t* bits, std::size_t bytesPerLine) {
        if (stopped.load(std::memory_order_relaxed) || (stop && stop())) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        const int end = std::min(last, rows);
        for (int r = first; r < end; ++r) {
            uint8_t* out = bits + static_cast<size_t>(r) * bytesPerLine;
            const float* in = band + static_cast<size_t>(r) * sy * cx;
            if (steps.empty()) {
                for (int c = 0; c < columns; ++c)
                    Map(in[static_cast<size_t>(c) * sx], out + 3 * c);
            } else {
                for (int c = 0; c < columns; ++c) {
                    const float v = in[static_cast<size_t>(c) * sx];
                    const uint32_t pattern = std::bit_cast<uint32_t>(v);
                    const Step step = steps[pattern >> 16];
                    uint32_t colour = (pattern & 0xFFFF) >= cuts[pattern >> 16] ? step.above : step.below;
                    if (colour == kCompute)
                        colour = Colour(v);
                    PutBgr(colour, out + 3 * c);
                }
            }
            if (used < bytesPerLine)
                std::memset(out + used, 0, bytesPerLine - used);
        }
        if (mapped) {
            leading.Done(first, end);
            // The caller reports while the other cores go on mapping.
            if (std::this_thread::get_id() == caller)
                leading.Report(mapped);
        }
    });
    if (done && !stopped.load() && mapped)
        leading.Report(mapped);
    return done && !stopped.load();
}
